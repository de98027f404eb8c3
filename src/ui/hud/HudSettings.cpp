/*
 * Looks up the configuration and the persisted level on each call and caches neither.
 */
#include "ui/hud/HudSettings.h"

#include "state/StorageManager.h"
#include "ui/hud/LevelMap.h"

namespace Project::UI::HudSettings {

namespace {
const Core::GameConfig& config() {
    // Static because config() hands out a reference, which must outlive the call when there is no
    // asset.
    static const Core::GameConfig k_Defaults;
    const Core::GameConfig* asset = Core::GameConfig::Instance();
    return asset ? *asset : k_Defaults;
}
}  // namespace

const Core::HUDVariablesEditor& Hud() { return config().HUD; }
const Core::GamePlayVariablesEditor& GamePlay() { return config().GamePlay; }

int CurrentLevel() { return TessalySDKSlim::StorageManager::Instance()->CurrentLevel(); }

bool IsBonusLevel() {
    return LevelMap::IsMultipleOf(CurrentLevel(), GamePlay().NLevelForBonus);
}

}  // namespace Project::UI::HudSettings
