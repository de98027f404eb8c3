#pragma once
// LevelMap: which levels one page of the level map shows, and how each is drawn.
//
// Pages hold `perPage` levels: levels 1..M are page 0, M+1..2M page 1, and so on. A level is drawn
// as bonus when its number is a multiple of the bonus interval, else as gift when it is a multiple
// of the gift interval (the bonus test wins), else as unfinished, current or finished; levels below
// the current one are always finished. Intervals below 1 mark no level.
#include "ui/hud/LevelBullet.h"

namespace Project::UI::LevelMap {

struct BulletState {
    LevelBullet::LevelSpecs Kind = LevelBullet::LevelSpecs::Unfinished;
    /// The level being played: its disc breathes.
    bool Current = false;
    bool operator==(const BulletState&) const = default;
};

/// Whether level `levelId` falls on an interval of `interval` levels (never for intervals below 1).
bool IsMultipleOf(int levelId, int interval);
/// The page that holds `currentLevel`; 0 for levels below 1 or pages smaller than 1.
int PageOf(int currentLevel, int perPage);
/// The first level of the page that holds `currentLevel`.
int FirstLevelOfPage(int currentLevel, int perPage);
BulletState StateOf(int levelId, int currentLevel, int nLevelForBonus, int nLevelForGifts);

}  // namespace Project::UI::LevelMap
