#pragma once
// What the HUDs read on every use: the HUD and game-play sections of the game configuration and
// the persisted level. Without a configuration asset (already reported by its accessor) the
// sections keep their construction values, so the HUDs carry on with zero durations.
#include "config/GameConfig.h"

namespace Project::UI::HudSettings {

const Core::HUDVariablesEditor& Hud();
const Core::GamePlayVariablesEditor& GamePlay();
/// The level being played (persisted CurrentLevel).
int CurrentLevel();
/// Whether the level being played is a bonus level (a multiple of GamePlay.NLevelForBonus).
bool IsBonusLevel();

}  // namespace Project::UI::HudSettings
