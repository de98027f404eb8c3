/*
 * Brings up a playable game for the screen tests and drives it as a player would. BuildGame writes
 * the configuration, builds the managers and then instantiates the authored screens under a
 * canvas, keeping their root in m_Screens. Object resolves every path from that root, and Tap goes
 * through the same lookup, so BuildGame has to come before either. WinLevel and FailLevel start
 * and end a level through the game manager, then run time until the result screen is due.
 */
#include "ui/screens/ScreensRig.h"

#include <string>
#include <vector>

#include "platform/assets/Template.h"
#include "services/haptics/HapticManager.h"
#include "services/sound/SoundManager.h"
#include "support/LogChecks.h"

namespace test {

ScreensRig::ScreensRig() { engine::HapticsLibrary::SetCurrent(&Haptics); }

// Runs before the Haptics member is destroyed, so the global never points at a dead recorder.
ScreensRig::~ScreensRig() { engine::HapticsLibrary::SetCurrent(nullptr); }

void ScreensRig::setConfig() {
    Project::Core::HUDVariablesEditor& hud = Config().HUD;
    hud.FadingInSpeed = 0.3f;
    hud.FadingOutSpeed = 0.25f;
    hud.TransitionInSpeed = 0.35f;
    hud.ScaleInSpeed = 0.3f;
    hud.NoThanksBtnDelay = 2.0f;
    hud.ContinueOfferDuration = 5.0f;
    Config().GamePlay.BonusRewardPerLevel = 25;
}

void ScreensRig::BuildGame() {
    // Only errors added by this build are compared below; a relaunch may find earlier ones in the
    // log.
    const std::size_t errorsBefore = Errors(Logs).size();
    setConfig();
    m_Managers = ManagerScene::Build(GetScene(), [](ManagerScene& m) {
        engine::Scene& scene = m.Registry->GetGameObject().GetScene();
        engine::Transform* parent = &m.Registry->GetTransform();
        m.Registry->IsHapticEnabled = true;
        m.Registry->HapticManager =
            &scene.CreateGameObject("Haptics", parent).AddComponent<TessalySDKSlim::HapticManager>();
        scene.CreateGameObject("Sound", parent).AddComponent<TessalySDKSlim::SoundManager>();
    });

    engine::GameObject& canvas = GetScene().CreateGameObjectWith<engine::RectTransform>("Canvas");
    canvas.AddComponent<engine::Canvas>().MatchWidthOrHeight = 0.5f;
    auto screens = m_Content.LoadTemplate("templates/ui/Screens.json");
    ASSERT_TRUE(screens) << "the authored screens load";
    m_Screens = &engine::Instantiate(GetScene(), *screens.Value, &canvas.GetTransform());
    // The registry notes every screen shown at start; the welcome screen is meant to be.
    const std::vector<std::string> errors = Errors(Logs);
    EXPECT_EQ(std::vector<std::string>(errors.begin() + static_cast<long>(errorsBefore), errors.end()),
              std::vector<std::string>{k_WelcomeShownAtStart});
}

void ScreensRig::RelaunchGame() {
    Relaunch();
    StartGame();
}

engine::GameObject& ScreensRig::Object(std::string_view path) {
    engine::Transform* at = &m_Screens->GetTransform();
    std::string_view rest = path;
    // "Welcome/Root" finds Welcome, leaves "Root", finds that and ends with nothing left. An empty
    // path gives the root itself.
    while (at && !rest.empty()) {
        const std::size_t slash = rest.find('/');
        at = at->Find(rest.substr(0, slash));
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    if (!at) {
        ADD_FAILURE() << "no object at " << path;
        // The reference needs some object, so the test is marked failed and carries on with the
        // root.
        return *m_Screens;
    }
    return at->GetGameObject();
}

void ScreensRig::Tap(std::string_view path) {
    engine::CanvasSystem canvas(GetScene());
    // The corners are read after a layout, so the tap lands where the object is now.
    canvas.Layout();
    engine::Vector2 centre{0, 0};
    // A quarter of each of the four corners adds up to the centre.
    for (const engine::Vector3& corner : Rect(path).WorldCorners()) centre += engine::Vector2(corner) * 0.25f;
    canvas.PointerDown(0, centre);
    canvas.PointerUp(0, centre);
}

void ScreensRig::WinLevel() {
    Game().LevelStarted();
    Game().LevelCompleted();
    RunFor(TessalySDKSlim::GameManager::k_ScreenDelaySeconds + 0.05);
}

void ScreensRig::FailLevel(bool offerContinue, TessalySDKSlim::GameoverState state) {
    Game().LevelStarted();
    Game().GameOver(state, /*i_ForceNoContinue*/ !offerContinue);
    RunFor(TessalySDKSlim::GameManager::k_ScreenDelaySeconds + 0.05);
}

}  // namespace test
