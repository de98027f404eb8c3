/*
 * Plain arithmetic on level numbers that pages the map and picks each bullet's state.
 */
#include "ui/hud/LevelMap.h"

namespace Project::UI::LevelMap {

bool IsMultipleOf(int levelId, int interval) { return interval >= 1 && levelId % interval == 0; }

int PageOf(int currentLevel, int perPage) {
    if (perPage < 1 || currentLevel <= perPage) return 0;
    // Subtracting 1 keeps a page's last level on it: with 5 per page, level 10 gives 9 / 5 = 1 and
    // level 11 gives 2.
    return (currentLevel - 1) / perPage;
}

int FirstLevelOfPage(int currentLevel, int perPage) { return PageOf(currentLevel, perPage) * perPage + 1; }

BulletState StateOf(int levelId, int currentLevel, int nLevelForBonus, int nLevelForGifts) {
    using Kind = LevelBullet::LevelSpecs;
    // Tested first, so a passed bonus or gift level loses its icon.
    if (levelId < currentLevel) return {Kind::Finished, false};
    const bool current = levelId == currentLevel;
    if (IsMultipleOf(levelId, nLevelForBonus)) return {Kind::Bonus, current};
    if (IsMultipleOf(levelId, nLevelForGifts)) return {Kind::Gift, current};
    return {current ? Kind::Current : Kind::Unfinished, current};
}

}  // namespace Project::UI::LevelMap
