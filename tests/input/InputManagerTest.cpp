// The input manager driven through the HUD's authored input button: press state, drag direction,
// axis lock (horizontal, vertical, the diagonal), the mouse's first-frame rule, touch phases and
// the press haptics.
#include <gtest/gtest.h>

#include <vector>

#include "config/GameConfig.h"
#include "core/Managers.h"
#include "input/HUDManager.h"
#include "input/InputManager.h"
#include "input/InputRig.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Template.h"
#include "services/haptics/HapticManager.h"
#include "state/StorageManager.h"
#include "ui/hud/GestureHUD.h"
#include "ui/hud/IngameHUD.h"
#include "ui/hud/PregameHUD.h"
#include "support/LogChecks.h"

namespace {

using engine::Vector2;
using TessalySDKSlim::DragAxis;
using TessalySDKSlim::InputManager;

// Screen size in pixels, used to turn pointer movement into a fraction of the screen.
constexpr float k_Width = 1080;
constexpr float k_Height = 1920;
// The middle of the screen, well inside the input button.
const Vector2 k_PressPoint{540, 960};

// Fixture that plays pointer input through the HUD template or straight into the manager. Each
// pointer helper runs one frame, so a test reads the direction of exactly that movement.
class InputManagerTest : public test::InputRig {
protected:
    /// The registry with storage and haptics, then the HUD from its authored template.
    void StartGame(bool hapticEnabled = true, bool vibrationOn = true) {
        // The managers come first, so they are already awake when the HUD is created.
        StartManagers(hapticEnabled, vibrationOn);
        auto hud = m_Content.LoadTemplate("templates/scene/Input.json");
        ASSERT_TRUE(hud) << "the authored HUD template loads";
        engine::Instantiate(GetScene(), *hud.Value);
        EXPECT_EQ(test::Errors(Logs), std::vector<std::string>{});
        Step();
    }

    /// The registry with storage and haptics, without the HUD.
    void StartManagers(bool hapticEnabled = true, bool vibrationOn = true) {
        {
            // Holds back Awake while the tree is built, so the haptic switch and the child
            // managers are in place before any of them wakes. The inner block ends the suspension
            // before WakeTree is called.
            engine::Scene::AwakeSuspension suspension(GetScene());
            engine::GameObject& root = GetScene().CreateGameObject("Managers");
            auto& registry = root.AddComponent<TessalySDKSlim::Managers>();
            registry.IsHapticEnabled = hapticEnabled;
            GetScene().CreateGameObject("Storage", &root.GetTransform()).AddComponent<TessalySDKSlim::StorageManager>();
            GetScene().CreateGameObject("Haptics", &root.GetTransform()).AddComponent<TessalySDKSlim::HapticManager>();
            registry.Reset();
        }
        // Takes the first root to be "Managers", so this must run before anything else is added to
        // the scene.
        GetScene().WakeTree(GetScene().Roots().front()->GetGameObject());
        // Done after waking, because the storage instance is needed for it.
        TessalySDKSlim::StorageManager::Instance()->SetIsVibrationOn(vibrationOn);
    }

    InputManager& Manager() { return *InputManager::Instance(); }
    // Read anew on each call, because a test may change the config while it runs.
    static float Sensitivity() { return Project::Core::GameConfig::Instance()->Input.DragSensitivity; }
    /// The drag a pointer movement of `pixels` gives.
    static Vector2 DragOf(Vector2 pixels) {
        // Each axis is divided by its own screen side: 40 pixels right give 40 / 1080, about
        // 0.037, and 60 pixels up give 60 / 1920 = 0.03125, both times the sensitivity.
        return {pixels.x / k_Width * Sensitivity(), pixels.y / k_Height * Sensitivity()};
    }
    Vector2 Dir() { return {Manager().Dir.Horizontal, Manager().Dir.Vertical}; }

    void Press(Vector2 at = k_PressPoint) {
        Script().Down(at);
        Step();
    }
    void MoveTo(Vector2 to, int finger = 0) {
        Script().Move(to, finger);
        Step();
    }
    void Release() {
        Script().Up();
        Step();
    }

private:
    // Reads the default assets, separately from the running game.
    engine::AssetStore m_Content{engine::AssetStore::DefaultRoot()};
};

struct DragCase {
    const char* Name;
    /// Pointer offsets from the press point, one per frame.
    std::vector<Vector2> Offsets;
    // The axis expected after the last offset, before the release.
    DragAxis Axis;
};

// The larger component of the first real movement decides, and a tie goes to vertical: (10, -10)
// locks Vertical, and moving on to (300, -10) does not change it. A frame without movement decides
// nothing.
TEST_F(InputManagerTest, TheFirstPointerMovementOfAPressLocksOneAxis) {
    const std::vector<DragCase> cases = {
        {"a press with no movement", {{0, 0}, {0, 0}}, DragAxis::Null},
        {"right and a little up", {{30, 10}}, DragAxis::Horizontal},
        {"left and a little down", {{-30, -10}}, DragAxis::Horizontal},
        {"up and a little right", {{10, 40}}, DragAxis::Vertical},
        {"the diagonal, 10 right and 10 down", {{10, -10}}, DragAxis::Vertical},
        {"the diagonal, then far sideways", {{10, -10}, {300, -10}}, DragAxis::Vertical},
        {"still for a frame, then sideways", {{0, 0}, {25, 0}}, DragAxis::Horizontal},
        {"sideways, then far up", {{12, 0}, {12, 400}}, DragAxis::Horizontal},
    };
    StartGame();
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Press();
        ASSERT_TRUE(Manager().IsPressing);
        Vector2 previous = k_PressPoint;
        for (const Vector2& offset : c.Offsets) {
            MoveTo(k_PressPoint + offset);
            // Offsets count from the press point, but the drag is per frame: going from (10, -10)
            // to (300, -10) is a movement of (290, 0).
            const Vector2 moved = k_PressPoint + offset - previous;
            EXPECT_FLOAT_EQ(Dir().x, DragOf(moved).x) << "this frame's horizontal drag is its own movement";
            EXPECT_FLOAT_EQ(Dir().y, DragOf(moved).y) << "this frame's vertical drag is its own movement";
            previous = k_PressPoint + offset;
        }
        EXPECT_EQ(Manager().Axis, c.Axis);
        Release();
        // The cases share one running game, so an axis left over here would spoil the next case.
        EXPECT_EQ(Manager().Axis, DragAxis::Null) << "a release clears the axis";
    }
}

TEST_F(InputManagerTest, AReleaseKeepsTheDirectionAndTheNextPressDecidesAfresh) {
    StartGame();
    Press();
    MoveTo(k_PressPoint + Vector2(40, 0));
    ASSERT_EQ(Manager().Axis, DragAxis::Horizontal);
    Release();
    EXPECT_FALSE(Manager().IsPressing);
    EXPECT_FLOAT_EQ(Dir().x, DragOf({40, 0}).x) << "the last direction stays after the release";

    // The new press starts elsewhere and moves (5, 60), mostly upwards, so a lock kept from the
    // first press would show as Horizontal.
    Press({200, 300});
    EXPECT_EQ(Manager().Axis, DragAxis::Null);
    MoveTo({205, 360});
    EXPECT_EQ(Manager().Axis, DragAxis::Vertical);
}

TEST_F(InputManagerTest, WithTheMouseTheFirstFrameOfEveryPressGivesNoMovement) {
    // Set before the game starts, so the input manager works with the mouse from its first frame.
    Script().SetTouchSupported(false);
    StartGame();
    Press();
    EXPECT_EQ(Dir(), Vector2(0, 0));
    MoveTo(k_PressPoint + Vector2(40, 0));
    EXPECT_FLOAT_EQ(Dir().x, DragOf({40, 0}).x);
    Release();

    // The pointer travels while nothing is pressed; the next press must not count that trip.
    MoveTo({100, 100});
    // The pointer was released at (580, 960), so counting the trip would give a drag of (-480,
    // -860) pixels here.
    Press({100, 100});
    EXPECT_EQ(Dir(), Vector2(0, 0)) << "no movement in the first frame of a press";
    EXPECT_EQ(Manager().Axis, DragAxis::Null);
    MoveTo({100, 160});
    EXPECT_FLOAT_EQ(Dir().y, DragOf({0, 60}).y);
    EXPECT_EQ(Manager().Axis, DragAxis::Vertical);
}

TEST_F(InputManagerTest, TheDirectionComesFromTheFirstFingerStillOnTheScreen) {
    // Pressed directly: through the full-screen button, lifting a finger would end the press.
    StartManagers();
    GetScene().CreateGameObject("Input").AddComponent<InputManager>();
    const Vector2 first{300, 300};
    const Vector2 second{800, 800};
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "the first finger is cancelled" : "the first finger lifts");
        // The order of the two calls matters: finger 0 has to be the first one down.
        Script().Down(first, 0).Down(second, 1);
        Step();
        Manager().InputDown();

        // The fingers move along different axes, so any mixing of the two would show up as a
        // horizontal drag.
        Script().Move(first + Vector2(0, 20), 0).Move(second + Vector2(100, 0), 1);
        Step();
        EXPECT_FLOAT_EQ(Dir().x, 0) << "finger 0 went down first";
        EXPECT_FLOAT_EQ(Dir().y, DragOf({0, 20}).y);

        if (cancel)
            Script().Cancel(0);
        else
            Script().Up(0);
        // Finger 1 was already 100 pixels along, so its own movement this frame is 50. Measuring
        // from its start would give 150, and from finger 0 a jump across the screen.
        Script().Move(second + Vector2(150, 0), 1);
        Step();
        EXPECT_FLOAT_EQ(Dir().x, DragOf({50, 0}).x) << "an ended or cancelled touch is passed over";
        EXPECT_FLOAT_EQ(Dir().y, 0);

        // Clears the last touch and the press, so the second round starts with no finger down.
        Script().Up(1);
        Step();
        Manager().InputUp();
        Step();
    }
}

TEST_F(InputManagerTest, ZeroSensitivityLocksTheAxisButDragsNothing) {
    StartGame();
    // The movement (30, 5) still locks Horizontal, so the axis has to come from the pointer's
    // movement and not from the scaled drag, which is zero.
    Project::Core::GameConfig::Instance()->Input.DragSensitivity = 0;
    Press();
    MoveTo(k_PressPoint + Vector2(30, 5));
    EXPECT_EQ(Manager().Axis, DragAxis::Horizontal);
    EXPECT_EQ(Dir(), Vector2(0, 0));
}

TEST_F(InputManagerTest, TheHUDManagerRelaysTheButtonOnlyWhileEnabled) {
    StartGame();
    TessalySDKSlim::HUDManager& hud = *TessalySDKSlim::HUDManager::Instance();
    hud.SetEnabled(false);
    Press();
    EXPECT_FALSE(Manager().IsPressing);
    Release();

    hud.SetEnabled(true);
    Press();
    EXPECT_TRUE(Manager().IsPressing);
    // Disabled in the middle of a press: the manager never hears the release, so the press stays
    // on.
    hud.SetEnabled(false);
    Release();
    EXPECT_TRUE(Manager().IsPressing) << "the release went unheard";
}

TEST_F(InputManagerTest, TheTopBarStaysOutsideTheInputButton) {
    StartGame();
    // The y axis points up, so this is 98 pixels from the left and 1920 - 1802 = 118 below the
    // top.
    Press({98, 1802});  // the in-game HUD's restart button, top left
    EXPECT_FALSE(Manager().IsPressing) << "presses on the top bar go to its own buttons";
    // A press that reached the input button would have requested a haptic here.
    EXPECT_EQ(Haptics.Requests(), std::vector<std::string>{});
}

TEST_F(InputManagerTest, SetRefsFindsTheButtonAndThePanelsByNameAtAnyDepth) {
    engine::Scene& scene = GetScene();
    engine::Scene::AwakeSuspension asleep(scene);  // the search needs nothing awake
    engine::GameObject& root = scene.CreateGameObject("HUD");
    auto& hud = root.AddComponent<TessalySDKSlim::HUDManager>();
    engine::Transform* panels = &scene.CreateGameObject("Panels", &root.GetTransform()).GetTransform();
    auto& pregame = scene.CreateGameObject("PregameHUD", panels).AddComponent<Project::UI::PregameHUD>();
    auto& ingame = scene.CreateGameObject("IngameHUD", &root.GetTransform()).AddComponent<Project::UI::IngameHUD>();
    auto& gesture = scene.CreateGameObject("Gesture", panels).AddComponent<Project::UI::GestureHUD>();
    // A decoy with the same name and component, created earlier and below the first child, so a
    // plain depth-first search would find it before the right one.
    engine::GameObject& deepInput = scene.CreateGameObject("Input", panels);
    deepInput.AddComponent<TessalySDKSlim::ExtendedButton>();
    auto& input = scene.CreateGameObject("Input", &root.GetTransform()).AddComponent<TessalySDKSlim::ExtendedButton>();

    hud.SetRefs();
    EXPECT_EQ(hud.InputButton.Get(), &input) << "a direct child wins over a deeper one";
    EXPECT_EQ(hud.PregameHUD.Get(), &pregame);
    EXPECT_EQ(hud.IngameHUD.Get(), &ingame);
    EXPECT_EQ(hud.GestureHUD.Get(), &gesture);
}

struct HapticCase {
    const char* Name;
    bool HapticEnabled;
    bool VibrationOn;
    // Expected requests in order: one for the press and one for the release, or none.
    std::vector<std::string> Requests;
};
// Makes GoogleTest print the case's name instead of the struct's bytes.
inline void PrintTo(const HapticCase& c, std::ostream* os) { *os << c.Name; }

// Adds parameters to the fixture above, so each combination of switches runs as its own test.
class InputHapticsTest : public InputManagerTest, public testing::WithParamInterface<HapticCase> {};

TEST_P(InputHapticsTest, PressAndReleaseGiveAMediumHapticOnlyWithBothSwitchesOn) {
    StartGame(GetParam().HapticEnabled, GetParam().VibrationOn);
    Press();
    EXPECT_TRUE(Manager().IsPressing) << "the press state follows the button whatever the switches";
    Release();
    EXPECT_FALSE(Manager().IsPressing);
    EXPECT_EQ(Haptics.Requests(), GetParam().Requests);
}

// Either switch alone is enough to silence both haptics; the names become part of the test names
// and must be unique.
INSTANTIATE_TEST_SUITE_P(Switches, InputHapticsTest,
                         testing::Values(HapticCase{"BothOn", true, true, {"MediumImpact", "MediumImpact"}},
                                         HapticCase{"VibrationOff", true, false, {}},
                                         HapticCase{"HapticsDisabled", false, true, {}}),
                         [](const testing::TestParamInfo<HapticCase>& p) { return std::string(p.param.Name); });

// Needs no scene or fixture. Both values are exact in binary, so the text shows no rounding
// digits.
TEST(InputDirTest, TextFormNamesBothComponents) {
    TessalySDKSlim::InputDir dir;
    dir.Set(0.25f, -1.5f);
    EXPECT_EQ(dir.ToText(), "(Horizontal: 0.25, Vertical: -1.5)");
}

}  // namespace
