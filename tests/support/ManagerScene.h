#pragma once
// ManagerScene: the game's service managers under one registry object, built the way the main scene
// holds them and woken together in start-up order, as a scene load does:
//
//   Managers                (Managers, order 0; its references filled like the scene editor does)
//     Storage               (StorageManager, 0)
//     Game                  (GameManager, -70)
//     RemoteSettings        (RemoteSettingsManager, 0)
//     Analytics             (AnalyticsManager, 0)
//     Menus                 (MenuManager, -60)
//
// Storage comes before the game manager in the hierarchy on purpose: only the start-up order makes
// the game flow wake first. `prepare` runs after the objects exist and before anything wakes (to set
// scene-authored fields such as ShowLogs, or to add other roots, which wake in the same pass).
#include <functional>

#include "config/RemoteSettingsManager.h"
#include "core/Managers.h"
#include "gameplay/GameManager.h"
#include "platform/scene/Scene.h"
#include "services/analytics/AnalyticsManager.h"
#include "state/StorageManager.h"
#include "ui/screens/MenuManager.h"

namespace test {

struct ManagerScene {
    TessalySDKSlim::Managers* Registry = nullptr;
    TessalySDKSlim::StorageManager* Storage = nullptr;
    TessalySDKSlim::GameManager* Game = nullptr;
    TessalySDKSlim::RemoteSettingsManager* RemoteSettings = nullptr;
    TessalySDKSlim::AnalyticsManager* Analytics = nullptr;
    TessalySDKSlim::MenuManagerV1::MenuManager* Menus = nullptr;

    static ManagerScene Build(engine::Scene& scene, const std::function<void(ManagerScene&)>& prepare = {});
};

}  // namespace test
