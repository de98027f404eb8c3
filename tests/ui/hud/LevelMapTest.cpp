// The level map of the pregame HUD: which page of levels it shows, how each bullet is drawn
// (bonus before gift, everything below the current level finished), and the level numbers.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ui/hud/HudRig.h"
#include "ui/hud/LevelBullet.h"
#include "ui/hud/LevelMap.h"

namespace {

using Project::UI::LevelBullet;
using Kind = Project::UI::LevelBullet::LevelSpecs;
namespace LevelMap = Project::UI::LevelMap;

// A page starts after the full pages before it: level 10 with 5 a page has nine levels before it,
// one full page, so its page starts at 6. Level 0 and a page size of 0 both fall back to level 1.
TEST(LevelMapPages, EachPageHoldsItsLevelsFromOneToM) {
    struct Case {
        int Level, PerPage, FirstLevel;
    };
    for (const Case& c : {Case{1, 5, 1}, Case{5, 5, 1}, Case{6, 5, 6}, Case{10, 5, 6}, Case{11, 5, 11},
                          Case{3, 1, 3}, Case{0, 5, 1}, Case{7, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.Level << ", " << c.PerPage << " a page");
        EXPECT_EQ(LevelMap::FirstLevelOfPage(c.Level, c.PerPage), c.FirstLevel);
    }
}

// Finished wins over everything: 15 is a bonus level at 13 and at 15, but plain finished at 16.
// Next comes bonus, then gift, and only a level that is neither shows as current or unfinished.
// The flag is true just for the level being played, whatever its kind.
TEST(LevelMapStates, BonusIsTestedBeforeGiftAndEverythingBelowTheCurrentLevelIsFinished) {
    struct Case {
        int Id, Current;
        LevelMap::BulletState Expected;
    };
    // Bonus every 5 levels, gifts every 3.
    const std::vector<Case> cases{
        {15, 13, {Kind::Bonus, false}},     {15, 15, {Kind::Bonus, true}},   {15, 16, {Kind::Finished, false}},
        {12, 11, {Kind::Gift, false}},      {12, 12, {Kind::Gift, true}},    {12, 13, {Kind::Finished, false}},
        {13, 13, {Kind::Current, true}},    {14, 13, {Kind::Unfinished, false}},
        {11, 13, {Kind::Finished, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.Id << " while playing " << c.Current);
        // The bonus interval is passed before the gift interval; swapped, level 12 would come out
        // as a bonus.
        EXPECT_EQ(LevelMap::StateOf(c.Id, c.Current, 5, 3), c.Expected);
    }
    // Zero needs handling of its own, because a remainder by 0 is undefined.
    EXPECT_EQ(LevelMap::StateOf(4, 4, 0, 0), (LevelMap::BulletState{Kind::Current, true}))
        << "an interval below 1 marks no level";
}

// Reads the strip back from the live bullets, so these tests cover the drawing as well as the page
// and state rules tested above.
class LevelMapHudTest : public test::HudRig {
protected:
    /// What each bullet shows, left to right: "id:sprite", with "+boss"/"+gift" for a shown icon and
    /// "#" when the number shows.
    std::vector<std::string> Bullets() {
        std::vector<std::string> out;
        for (LevelBullet* b : Pregame().HorizontalGroup()->GetGameObject().GetComponentsInChildren<LevelBullet>()) {
            // The number is read even when its text object is hidden, so each entry can be told
            // apart; "#" alone says whether the player sees it.
            std::string s = b->LevelIDText()->GetText() + ":" + b->Background()->SpriteName;
            if (b->BossIcon()->GetGameObject().ActiveSelf()) s += "+boss";
            if (b->GiftIcon()->GetGameObject().ActiveSelf()) s += "+gift";
            if (b->LevelIDText()->GetGameObject().ActiveSelf()) s += "#";
            out.push_back(s);
        }
        return out;
    }
    // Matches on the number's text and gives null for a level that is not on the page shown, so
    // callers check the result first.
    LevelBullet* BulletOf(int levelId) {
        for (LevelBullet* b : Pregame().HorizontalGroup()->GetGameObject().GetComponentsInChildren<LevelBullet>())
            if (b->LevelIDText()->GetText() == std::to_string(levelId)) return b;
        return nullptr;
    }
    std::string LevelNumbers() {
        // The badges are siblings of the bullet group, so they are found from its parent.
        auto* map = Pregame().HorizontalGroup()->Parent();
        auto text = [&](const char* badge) {
            return map->Find(badge)->Find("Number")->GetGameObject().GetComponent<engine::UIText>()->GetText();
        };
        return text("CurrentBadge") + "->" + text("NextBadge");
    }
};

TEST_F(LevelMapHudTest, APageOfFiveShowsTheLevelsAroundTheCurrentOne) {
    // Set before the load, which is when the bullets are built. Even so, 4 (gift) and 5 (bonus)
    // show an icon in place of their number.
    Config().HUD.ShowLevelId = true;
    LoadLevel(3);
    // The authored bullet: ring for coming levels, a ticked disc for finished ones, a full disc for the current one.
    EXPECT_EQ(Bullets(), (std::vector<std::string>{"1:disc_check#", "2:disc_check#", "3:circle#", "4:circle+gift",
                                                   "5:circle+boss"}));
    EXPECT_EQ(LevelNumbers(), "3->4");

    // Level 4 now lies below the current one, so its gift icon gives way to the tick and its
    // number returns.
    LoadLevel(5);
    EXPECT_EQ(Bullets(), (std::vector<std::string>{"1:disc_check#", "2:disc_check#", "3:disc_check#",
                                                   "4:disc_check#", "5:circle+boss"}))
        << "level 5 is the last of the first page";

    LoadLevel(6);
    EXPECT_EQ(Bullets(), (std::vector<std::string>{"6:circle#", "7:ring#", "8:circle+gift", "9:ring#",
                                                   "10:circle+boss"}))
        << "level 6 opens the second page with nothing finished";
    EXPECT_EQ(LevelNumbers(), "6->7");
}

TEST_F(LevelMapHudTest, TheLastLevelNumberDrawsItsPageWithoutWrapping) {
    // For 2147483647 with 5 a page, 429496729 full pages come before, so the page starts at
    // 2147483646 and holds two levels. Counting on to a fifth bullet, or adding one for the next
    // badge, would overflow an int; the badge repeats the last level instead.
    constexpr int k_Top = std::numeric_limits<int>::max();
    LoadLevel(k_Top);
    EXPECT_EQ(LevelNumbers(), std::to_string(k_Top) + "->" + std::to_string(k_Top));
    EXPECT_EQ(Bullets().size(), 2u) << "the page ends at the last level there is";
}

TEST_F(LevelMapHudTest, ABonusLevelThatIsAlsoAGiftLevelIsDrawnAsBonus) {
    // With gifts every 3, level 12 is a gift level too, yet it shows only the tick because it is
    // finished at 13.
    Config().GamePlay.NLevelForGifts = 3;
    LoadLevel(13);
    EXPECT_EQ(Bullets(), (std::vector<std::string>{"11:disc_check", "12:disc_check", "13:circle", "14:ring",
                                                   "15:circle+boss"}));
    LoadLevel(14);
    EXPECT_EQ(Bullets().back(), "15:circle+boss") << "15 is a multiple of both 5 and 3";
}

TEST_F(LevelMapHudTest, TheCurrentBulletBreathesAndTheOthersKeepTheirSize) {
    // Has to be set before the load, which creates the bullet and starts its breathing.
    Config().HUD.TransitionInSpeed = 0.5f;  // one breath in: 2 x 0.5 s
    LoadLevel(10);
    LevelBullet* current = BulletOf(10);
    LevelBullet* finished = BulletOf(9);
    ASSERT_TRUE(current && finished);
    EXPECT_FALSE(current->LevelIDText()->GetGameObject().ActiveSelf())
        << "a bonus bullet hides its number even with ShowLevelId set";
    // Taken from the finished bullet, since the current one may have begun to grow during the
    // frame that LoadLevel runs.
    const engine::Vector2 rest = finished->Background()->GetRectTransform()->SizeDelta();

    // Two times 0.5 s is one full breath in, so the height is at its peak here; the second run of
    // 1 s brings it back.
    RunFor(1.0);
    EXPECT_NEAR(current->Background()->GetRectTransform()->SizeDelta().y, rest.y + LevelBullet::k_BreathHeight, 0.5f);
    EXPECT_EQ(current->Background()->GetRectTransform()->SizeDelta().x, rest.x);
    RunFor(1.0);
    EXPECT_NEAR(current->Background()->GetRectTransform()->SizeDelta().y, rest.y, 0.5f) << "and back";
    EXPECT_EQ(finished->Background()->GetRectTransform()->SizeDelta(), rest) << "only the current bullet breathes";
}

TEST_F(LevelMapHudTest, EveryLoadRebuildsTheStripInPlaceOfTheOldOne) {
    LoadLevel(2);
    LoadLevel(7);
    Step();  // the old bullets go at the end of the frame
    // Inactive bullets are counted as well, so old ones that were merely hidden would show up as
    // more than five.
    EXPECT_EQ(Pregame().HorizontalGroup()->GetGameObject().GetComponentsInChildren<LevelBullet>(true).size(), 5u);
    EXPECT_EQ(Bullets().front().substr(0, 2), "6:");
}

}  // namespace
