// The HUD as the real main scene lays it out on a tall phone screen: the bar's parts stay on screen
// and apart, the bullets fit their strip, the praise pop-up stays in view for its whole rise.
// With DEFLECT_HUD_SHOTS set to a folder, the run is drawn offscreen and pictures of the loaded
// level, play, the praise, a bonus level and the drag hint are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "gameplay/GameManager.h"
#include "input/HUDManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"
#include "support/MainSceneFixture.h"
#include "ui/hud/GestureHUD.h"
#include "ui/hud/IngameHUD.h"
#include "ui/hud/LevelBullet.h"
#include "ui/hud/PregameHUD.h"
#include "state/StorageManager.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

// An unset and an empty variable both give nullopt, which turns off drawing and pictures alike.
std::optional<std::filesystem::path> shotsFolder() {
    const char* folder = std::getenv("DEFLECT_HUD_SHOTS");
    if (!folder || !*folder) return std::nullopt;
    return std::filesystem::path(folder);
}

// Runs the whole main scene, so the tests reach the HUD and the game through their singletons, and
// these exist only once the constructor has started the scene. Rectangles are compared in screen
// pixels after a layout.
class HudOnMainSceneTest : public test::MainSceneFixture {
protected:
    HudOnMainSceneTest() {
        // m_Shots is already set here, since member initializers run before the constructor body.
        // The offscreen host has to be chosen before StartMainScene, which brings the scene up in
        // it.
        if (m_Shots) {
            std::filesystem::create_directories(*m_Shots);
            UseHost({engine::Display::Offscreen, {540, 960}});
        }
        StartMainScene();
        RunFor(1.5);  // past the splash
    }

    TessalySDKSlim::HUDManager& Hud() { return *TessalySDKSlim::HUDManager::Instance(); }
    TessalySDKSlim::GameManager& Game() { return *TessalySDKSlim::GameManager::Instance(); }
    // The stored level is what the reset loads, so it is set first; levels can therefore be played
    // in any order. The half seconds let the load and then the start finish their fades before
    // anything is measured.
    void PlayLevel(int level) {
        TessalySDKSlim::StorageManager::Instance()->SetCurrentLevel(level);
        Game().ResetGame();
        RunFor(0.5);
        Game().LevelStarted();
        RunFor(0.5);
    }
    /// The rectangle on screen, in pixels.
    Rect OnScreen(const RectTransform& rect) {
        Host()->Canvas().Layout();
        // Corners 0 and 2 are diagonal opposites, and sorting them per axis keeps the size
        // positive whichever way round they come.
        const auto c = rect.WorldCorners();
        const Vector2 min = glm::min(Vector2(c[0]), Vector2(c[2])), max = glm::max(Vector2(c[0]), Vector2(c[2]));
        return {min, max - min};
    }
    Rect Screen() { return {{0, 0}, Host()->Canvas().ScreenSize()}; }
    // Half a pixel of slack on each side absorbs rounding in the layout.
    static bool Inside(const Rect& inner, const Rect& outer) {
        return inner.Min.x >= outer.Min.x - 0.5f && inner.Min.y >= outer.Min.y - 0.5f &&
               inner.Max().x <= outer.Max().x + 0.5f && inner.Max().y <= outer.Max().y + 0.5f;
    }
    // Strict comparisons let parts touch: a rectangle ending at x = 100 does not overlap one
    // starting at x = 100.
    static bool Overlap(const Rect& a, const Rect& b) {
        return a.Min.x < b.Max().x && b.Min.x < a.Max().x && a.Min.y < b.Max().y && b.Min.y < a.Max().y;
    }
    // The name must exist under the component and belong to a UI element, as neither the lookup
    // nor the cast is checked.
    RectTransform& Part(engine::Component& under, const std::string& name) {
        return static_cast<RectTransform&>(*engine::FindDeepChild(under.GetTransform(), name));
    }
    void Shot(const std::string& name) {
        if (!m_Shots) return;
        std::string error;
        // An EXPECT, so a picture that cannot be written fails the test with its reason while the
        // layout checks still run.
        EXPECT_TRUE(Host()->Screenshot(*m_Shots / (name + ".png"), &error)) << error;
    }

    std::optional<std::filesystem::path> m_Shots = shotsFolder();
};

TEST_F(HudOnMainSceneTest, TheBarsPartsStayOnScreenAndApartAndTheBulletsFitTheirStrip) {
    Shot("hud-loaded");
    PlayLevel(3);
    Shot("hud-play");
    const Rect restart = OnScreen(*Hud().IngameHUD->RestartRoot());
    const Rect coins = OnScreen(*Hud().PregameHUD->CoinStashRoot());
    const Rect strip = OnScreen(Part(*Hud().PregameHUD, "Strip"));
    for (const Rect& r : {restart, coins, strip}) EXPECT_TRUE(Inside(r, Screen()));
    EXPECT_FALSE(Overlap(restart, coins));
    EXPECT_FALSE(Overlap(restart, strip));
    EXPECT_FALSE(Overlap(coins, strip));
    for (auto* bullet : Hud().PregameHUD->HorizontalGroup()->GetGameObject().GetComponentsInChildren<Project::UI::LevelBullet>())
        EXPECT_TRUE(Inside(OnScreen(static_cast<RectTransform&>(bullet->GetTransform())), strip));
    // The badges share the strip with the bullets, so they must lie inside it and yet clear of the
    // bullet group.
    for (const char* badge : {"CurrentBadge", "NextBadge"}) {
        const Rect b = OnScreen(Part(*Hud().PregameHUD, badge));
        EXPECT_TRUE(Inside(b, strip)) << badge;
        EXPECT_FALSE(Overlap(b, OnScreen(*Hud().PregameHUD->HorizontalGroup()))) << badge;
    }
}

TEST_F(HudOnMainSceneTest, ThePraiseStaysInViewForItsWholeRise) {
    PlayLevel(2);
    engine::GameObject* popup = Hud().IngameHUD->CreateInfoPopup("BRILLIANT!");
    ASSERT_NE(popup, nullptr);
    auto* label = popup->GetComponentInChildren<engine::UIText>();
    // Eight steps of 0.25 s follow the pop-up for 2 s; the picture is taken at i = 1, after 0.5 s.
    for (int i = 0; i < 8; ++i) {
        RunFor(0.25);
        if (i == 1) Shot("hud-praise");
        const Rect area = OnScreen(*label->GetRectTransform());
        // Measures the drawn text, as the label's own rectangle can be larger than its words. Text
        // 400 units wide at scale 0.5 covers 200 pixels, 100 to each side of the centre.
        const Vector2 text = label->TextSize(Host()->Canvas().Atlas(), label->GetRectTransform()->Size()) *
                             label->GetRectTransform()->LossyScale().x;
        EXPECT_TRUE(Inside({area.Center() - text * 0.5f, text}, Screen())) << "after " << (i + 1) * 0.25 << " s";
    }
}

TEST_F(HudOnMainSceneTest, ABonusLevelShowsItsBannerAndALaterLevelItsHint) {
    PlayLevel(5);
    Shot("hud-bonus");
    EXPECT_TRUE(Hud().IngameHUD->BonusGraphicRoot()->GetGameObject().ActiveInHierarchy());
    const Rect banner = OnScreen(*Hud().IngameHUD->BonusGraphicRoot());
    EXPECT_TRUE(Inside(banner, Screen()));
    EXPECT_FALSE(Overlap(banner, OnScreen(Part(*Hud().PregameHUD, "Strip"))));

    // Going back from 5 to 4 leaves the bonus level for one that still lies above the guided ones.
    PlayLevel(4);
    ASSERT_TRUE(Hud().GestureHUD->GestureRoot()->GetGameObject().ActiveInHierarchy())
        << "level 4 is above the guided levels";
    // PlayLevel already ran 0.5 s after the start, so the hand is now about 1 s into its slide and
    // near the far end, where it is likeliest to leave the screen.
    RunFor(0.5);
    Shot("hud-hint");
    EXPECT_TRUE(Inside(OnScreen(*Hud().GestureHUD->GestureRoot()), Screen()));
}

}  // namespace
