// The welcome screen on the authored screens: its buttons across a level start and a game reset,
// the settings menu sliding out and back in, and the vibration and sound switches persisting in the
// preference store across launches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManagerBase.h"
#include "ui/screens/ScreensRig.h"
#include "services/sound/SoundManager.h"

namespace {

using engine::Vector2;
using TessalySDKSlim::GameManagerV1::eGameState;
using TessalySDKSlim::GameManagerV1::GameManagerBase;

// The order matters: Live reports its flags by position in this list.
const std::vector<std::string> k_Buttons = {"Welcome/TapToStart", "Welcome/Root/Settings/SettingsButton",
                                            "Welcome/Root/Settings/Vibration/Button",
                                            "Welcome/Root/Settings/Sound/Button"};
constexpr float k_Press = 0.15f;  // the press punch before a button's action runs
const engine::Color k_Grey{0.5f, 0.5f, 0.5f, 1};
const engine::Color k_White{1, 1, 1, 1};

class WelcomeScreenTest : public test::ScreensRig {
protected:
    /// Which of the four buttons take taps, in the order of k_Buttons.
    std::vector<bool> Live() {
        std::vector<bool> live;
        for (const std::string& path : k_Buttons) live.push_back(Get<engine::Button>(path).Interactable());
        return live;
    }
    // The screen's fade is judged by the alpha of this one label below its root.
    float RootAlpha() { return Get<engine::UIText>("Welcome/Root/StartPrompt/Label").Alpha(); }
    Vector2 Position(const char* group) {
        return Rect(std::string("Welcome/Root/Settings/") + group).AnchoredPosition();
    }
    /// Colours of every image of a toggle group.
    std::vector<engine::Color> Tints(const char* group) {
        std::vector<engine::Color> tints;
        for (auto* image :
             Object(std::string("Welcome/Root/Settings/") + group).GetComponentsInChildren<engine::UIImage>())
            tints.push_back(image->GetColor());
        return tints;
    }
    // Two entries, because Tints returns one colour per image and each toggle group is expected to
    // hold two. Another image in a group would make the lengths differ and fail the comparison.
    static std::vector<engine::Color> All(const engine::Color& c) { return {c, c}; }
    /// Slides the toggles out from behind the settings button, where taps cannot reach them.
    void OpenSettings() {
        Tap("Welcome/Root/Settings/SettingsButton");
        // Covers the press punch, the slide and a margin: 0.15 + 0.35 + 0.05 = 0.55 s with the
        // rig's timings. The settings button toggles, so calling this with the menu out slides it
        // back in.
        RunFor(k_Press + Config().HUD.TransitionInSpeed + 0.05);
    }
};

TEST_F(WelcomeScreenTest, StartTapKillsEveryButtonUntilTheNextLevelLoad) {
    // Registered before the game is built, so a level start during the launch would be counted
    // too.
    Events.Listen(GameManagerBase::OnLevelStarted, "started");
    StartGame();
    const std::vector<bool> allLive(4, true), allDead(4, false);
    EXPECT_EQ(Live(), allLive) << "a loaded level leaves every button live";
    // FadingInSpeed is 0.3 s in the rig, so this run takes the fade to its end.
    RunFor(0.3);
    EXPECT_FLOAT_EQ(RootAlpha(), 1) << "the screen has faded in";

    Tap("Welcome/TapToStart");
    EXPECT_EQ(Game().GameState, eGameState::Playing) << "the start tap acts at once, with no press punch";
    EXPECT_EQ(Haptics.Requests(), std::vector<std::string>{"Selection"});
    EXPECT_EQ(Live(), allDead);
    // Both buttons are dead by now. A start tap that still got through would add a second
    // "started" to the list checked below.
    Tap("Welcome/TapToStart");
    Tap("Welcome/Root/Settings/SettingsButton");
    RunFor(0.1);
    EXPECT_TRUE(Object("Welcome").ActiveSelf()) << "the screen stays up while it fades out";
    EXPECT_LT(RootAlpha(), 1);
    EXPECT_FALSE(Welcome().IsSettingToggled()) << "taps on dead buttons do nothing";
    // With the 0.1 s already run this makes 0.35 s, past the 0.25 s fade-out.
    RunFor(Config().HUD.FadingOutSpeed);
    EXPECT_FALSE(Object("Welcome").ActiveSelf()) << "hidden once faded out";
    EXPECT_EQ(Events.Names(), std::vector<std::string>{"started"}) << "the level started once";

    Game().ResetGame();
    // No frame runs between the reset and these checks, so the screen and its buttons have to be
    // back by the time ResetGame returns.
    EXPECT_TRUE(Object("Welcome").ActiveSelf()) << "a reset shows the screen again";
    EXPECT_EQ(Live(), allLive) << "the load after the reset brings every button back";
    RunFor(0.3);
    EXPECT_FLOAT_EQ(RootAlpha(), 1);
    Tap("Welcome/TapToStart");
    EXPECT_EQ(Events.Names(), (std::vector<std::string>{"started", "started"}));
}

TEST_F(WelcomeScreenTest, SettingsMenuSlidesOutStaysOutThroughTheStartAndIsInAfterAReset) {
    // Built without a frame, because the first frame loads the level and moves both groups to (0,
    // 0). After StartGame the authored positions could no longer be read.
    BuildGame();
    const Vector2 vibrationOut = Position("Vibration"), soundOut = Position("Sound");  // as authored
    // If both groups shared one position, the checks below could not tell them apart.
    ASSERT_NE(vibrationOut, soundOut);
    Step();
    EXPECT_EQ(Position("Vibration"), Vector2(0, 0)) << "the loaded level has the menu in";
    EXPECT_EQ(Position("Sound"), Vector2(0, 0));

    OpenSettings();
    EXPECT_TRUE(Welcome().IsSettingToggled());
    EXPECT_EQ(Position("Vibration"), vibrationOut);
    EXPECT_EQ(Position("Sound"), soundOut);

    Tap("Welcome/TapToStart");
    // Longer than the 0.35 s slide, so a menu sent back by the start tap would have left its place
    // by now.
    RunFor(0.5);
    EXPECT_EQ(Game().GameState, eGameState::Playing) << "a start tap with the menu out starts the level";
    EXPECT_EQ(Position("Vibration"), vibrationOut) << "and does not slide the menu back";

    Game().ResetGame();
    // Checked with no time run: a reset puts the menu in at once instead of sliding it.
    EXPECT_FALSE(Welcome().IsSettingToggled());
    EXPECT_EQ(Position("Vibration"), Vector2(0, 0));
    EXPECT_EQ(Position("Sound"), Vector2(0, 0));

    // Each call waits out its own slide, so the second tap meets a menu that is fully out.
    OpenSettings();
    OpenSettings();
    EXPECT_FALSE(Welcome().IsSettingToggled()) << "a second tap slides the menu back in";
    EXPECT_EQ(Position("Sound"), Vector2(0, 0));
}

TEST_F(WelcomeScreenTest, VibrationAndSoundSwitchesPersistAcrossLaunches) {
    StartGame();
    EXPECT_EQ(Tints("Vibration"), All(k_White)) << "a feature that is on keeps its authored colour";

    OpenSettings();
    Tap("Welcome/Root/Settings/Vibration/Button");
    // Read straight after the tap, while the 0.15 s punch is still running, so the old value must
    // hold.
    EXPECT_TRUE(Storage().IsVibrationOn()) << "the switch flips when the press punch ends";
    // The extra 0.02 s is a little more than one frame at 60 per second, enough for the action to
    // run once the punch ends.
    RunFor(k_Press + 0.02);
    EXPECT_FALSE(Storage().IsVibrationOn());
    Tap("Welcome/Root/Settings/Sound/Button");
    RunFor(k_Press + 0.02);
    EXPECT_TRUE(TessalySDKSlim::SoundManager::Instance()->IsSFXMuted());
    EXPECT_FALSE(Storage().IsMusicMuted()) << "music is not touched";
    // Gives the tints time to reach grey; the sound tap is only 0.17 s old here.
    RunFor(0.1);
    EXPECT_EQ(Tints("Vibration"), All(k_Grey));
    EXPECT_EQ(Tints("Sound"), All(k_Grey));
    // Drops the requests of the earlier taps, so the list below holds what the next tap alone asks
    // for.
    Haptics.Clear();
    Tap("Welcome/Root/Settings/SettingsButton");
    EXPECT_EQ(Haptics.Requests(), std::vector<std::string>{}) << "no press haptic with vibration off";

    RelaunchGame();
    EXPECT_FALSE(Storage().IsVibrationOn()) << "both switches were stored";
    EXPECT_TRUE(Storage().IsSFXMuted());
    // No time has run beyond the first frame, so the stored state must be applied on load and not
    // faded in.
    EXPECT_EQ(Tints("Vibration"), All(k_Grey)) << "grey from the first frame of the level";
    EXPECT_EQ(Tints("Sound"), All(k_Grey));

    // The new launch starts with the menu in, so it has to be opened again before the toggles can
    // be tapped.
    OpenSettings();
    Tap("Welcome/Root/Settings/Vibration/Button");
    Tap("Welcome/Root/Settings/Sound/Button");
    // The two taps come in the same moment and their punches run side by side, so one wait of 0.3
    // s covers both switches and their tints.
    RunFor(k_Press + 0.15);
    EXPECT_TRUE(Storage().IsVibrationOn());
    EXPECT_FALSE(Storage().IsSFXMuted());
    EXPECT_EQ(Tints("Vibration"), All(k_White));
    EXPECT_EQ(Tints("Sound"), All(k_White));

    RelaunchGame();
    EXPECT_TRUE(Storage().IsVibrationOn());
    EXPECT_FALSE(Storage().IsSFXMuted());
    EXPECT_EQ(Tints("Sound"), All(k_White));
}

}  // namespace
