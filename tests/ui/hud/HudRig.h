#pragma once
// HudRig: the game's managers and a HUD canvas holding the authored HUD panels
// (templates/ui/Hud.json), with the HUD manager's references found by name as the scene editor
// does, woken together as the main scene wakes, in a game host without drawing: the canvas is
// laid out every frame and scripted touches reach it.
//
// Configuration comes from the spine fixtures (bonus every 5 levels, gifts every 4, 5 bullets a
// page); tests change GameConfig values through Config(). The first level loads in the
// constructor, so the HUDs start in their loaded state.
#include <string>

#include "config/GameConfig.h"
#include "platform/assets/AssetStore.h"
#include "platform/input/ScriptedInput.h"
#include "support/GameFixture.h"
#include "support/ManagerScene.h"
#include "ui/hud/GestureHUD.h"
#include "ui/hud/IngameHUD.h"
#include "ui/hud/PregameHUD.h"

namespace test {

class HudRig : public GameFixture {
protected:
    HudRig();

    Project::Core::GameConfig& Config() { return *Project::Core::GameConfig::Instance(); }
    TessalySDKSlim::StorageManager& Storage() { return *m_Managers.Storage; }
    TessalySDKSlim::GameManager& Game() { return *m_Managers.Game; }
    Project::UI::PregameHUD& Pregame() { return *m_Pregame; }
    Project::UI::IngameHUD& Ingame() { return *m_Ingame; }
    Project::UI::GestureHUD& Gesture() { return *m_Gesture; }
    engine::ScriptedInput& Script() { return *Host()->Scripted(); }

    /// Plays level `level` from its load: persisted level set, game reset (which loads it), one frame.
    void LoadLevel(int level);
    /// A tap (down, then up a frame later) at the centre of the rectangle on screen.
    void Tap(const engine::RectTransform& rect);
    /// The canvas alpha of the first image (or else text) at or under the rectangle.
    static float AlphaOf(const engine::RectTransform& rect);

private:
    engine::AssetStore m_GameAssets{engine::AssetStore::DefaultRoot()};
    ManagerScene m_Managers;
    Project::UI::PregameHUD* m_Pregame = nullptr;
    Project::UI::IngameHUD* m_Ingame = nullptr;
    Project::UI::GestureHUD* m_Gesture = nullptr;
};

}  // namespace test
