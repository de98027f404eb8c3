// The shared UI effects: the counting text's steps, the flying-coin burst and its callback, sub-tree
// fades and tints replacing each other, and the press feedback.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/Managers.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/UI.h"
#include "services/haptics/HapticManager.h"
#include "state/StorageManager.h"
#include "support/GameFixture.h"
#include "ui/effects/GameObjectUtility.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::UIImage;
using engine::UIText;
using engine::Vector2;
using Project::Util::GameObjectUtility;

/// Owns the routines a test starts.
class RoutineOwner final : public engine::Component {
    DEFLECT_COMPONENT(RoutineOwner)
};

constexpr double k_Frame = 1.0 / 60.0;

class EffectsTest : public test::GameFixture {
protected:
    // The time scale is shared by the whole process. Resetting it in the destructor also covers a
    // test that ended early on a failed ASSERT, so the next one starts at normal speed.
    ~EffectsTest() override { engine::Time::SetTimeScale(1); }

    GameObject& Ui(const std::string& name, GameObject* parent = nullptr) {
        return GetScene().CreateGameObjectWith<RectTransform>(name, parent ? &parent->GetTransform() : nullptr);
    }
    // The cast is unchecked, so pass only objects made with Ui, which gives them a RectTransform.
    static RectTransform& RectOf(GameObject& go) { return static_cast<RectTransform&>(go.GetTransform()); }

    /// Runs a count to its end, one frame at a time, and returns the label's text after each frame.
    std::vector<std::string> Count(int from, int to, int* callbacks = nullptr) {
        GameObject& go = Ui("Label");
        UIText& label = go.AddComponent<UIText>();
        // A marker text: if it is still there at the end, the count never wrote to the label.
        label.SetText("untouched");
        RoutineOwner& owner = go.AddComponent<RoutineOwner>();
        Step(k_Frame);
        std::vector<std::string> texts;
        auto onDone = [callbacks] {
            if (callbacks) ++*callbacks;
        };
        engine::RoutineHandle count =
            owner.StartRoutine(GameObjectUtility::AnimateCoinCount(&label, from, to, "$", "!", onDone));
        // Taken before any further frame, so the first entry shows what the routine does at the
        // moment it is started.
        texts.push_back(label.GetText());
        // The limit of 1000 frames ends a count that never finishes, so the test fails on its
        // numbers instead of hanging.
        for (int frame = 0; frame < 1000 && engine::RoutineScheduler::Current().IsRunning(count); ++frame) {
            Step(k_Frame);
            texts.push_back(label.GetText());
        }
        return texts;
    }

    /// The numbers a count showed, without the prefix and the suffix.
    static std::vector<int> Numbers(const std::vector<std::string>& texts) {
        std::vector<int> numbers;
        for (const std::string& t : texts)
            if (numbers.empty() || std::to_string(numbers.back()) != t.substr(1, t.size() - 2))
                numbers.push_back(std::stoi(t.substr(1, t.size() - 2)));
        return numbers;
    }
    // Step sizes without their sign, the first measured from the start value. Counting from 100
    // over 97, 94, 91 and 90 gives 3, 3, 3 and 1.
    static std::vector<int> Steps(const std::vector<int>& numbers, int from) {
        std::vector<int> steps;
        int last = from;
        for (int n : numbers) {
            steps.push_back(std::abs(n - last));
            last = n;
        }
        return steps;
    }
};

// ---- counting text ----

TEST_F(EffectsTest, CountStepsOnceAFrameAndEndsExactlyOnItsTarget) {
    struct Case {
        int From, To;
        std::vector<int> Shown;
    };
    // The first step is about 2.1 units; truncation toward zero floors it going up and rounds it up
    // going down.
    const std::vector<Case> cases = {
        {0, 25, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 25}},
        {100, 90, {97, 94, 91, 90}},
    };
    for (const Case& c : cases) {
        int callbacks = 0;
        const std::vector<std::string> texts = Count(c.From, c.To, &callbacks);
        EXPECT_EQ(texts.front(), "$" + std::to_string(c.Shown.front()) + "!") << "the first step runs at the start";
        EXPECT_EQ(Numbers(texts), c.Shown) << c.From << " to " << c.To;
        // From 0 to 25 there are 13 numbers, the first written at the start, and so 14 texts with
        // the frame of the callback.
        EXPECT_EQ(texts.size(), c.Shown.size() + 1) << "one step a frame, then one more frame to call back";
        EXPECT_EQ(callbacks, 1);
    }
}

TEST_F(EffectsTest, LongCountsAccelerateBothWays) {
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{0, 1000}, {1000, 0}}) {
        const std::vector<int> steps = Steps(Numbers(Count(from, to)), from);
        ASSERT_GT(steps.size(), 10u);
        // The last step is left out because it is cut short at the target and may be smaller than
        // the one before.
        for (std::size_t i = 1; i + 1 < steps.size(); ++i)
            EXPECT_GE(steps[i], steps[i - 1]) << "step " << i << " of " << from << " to " << to;
        EXPECT_LE(steps.front(), 3);
        // The step before the last is the final full one, so it shows the speed the count had
        // reached.
        EXPECT_GE(steps[steps.size() - 2], 2 * steps.front()) << "the steps have at least doubled by the end";
    }
}

// Near the ends of the int range a float cannot hold every count: the count must still step and end on its target.
TEST_F(EffectsTest, CountsAtTheEndsOfTheIntRangeEndOnTheirTarget) {
    constexpr int k_Max = std::numeric_limits<int>::max();
    constexpr int k_Min = std::numeric_limits<int>::min();
    // Floats just below 2^31 lie 128 apart, so a step of about 2 added to the whole value in float
    // would be lost and the count would stand still. Distances of 1000 are small enough to run
    // through yet need many steps.
    for (const auto& [from, to] : std::vector<std::pair<int, int>>{{k_Max - 1000, k_Max}, {k_Min + 1000, k_Min}}) {
        const std::vector<int> shown = Numbers(Count(from, to));
        ASSERT_GT(shown.size(), 10u) << from << " to " << to << ": steps, not a jump";
        EXPECT_EQ(shown.back(), to);
        // A step past the target near the limit could overflow and wrap to the other end of the
        // range, which this would show.
        for (int n : shown) EXPECT_TRUE(n >= std::min(from, to) && n <= std::max(from, to)) << n;
    }
}

TEST_F(EffectsTest, CountAlreadyAtItsTargetCallsBackAtOnceAndLeavesTheLabel) {
    int callbacks = 0;
    const std::vector<std::string> texts = Count(100, 100, &callbacks);
    // One text and no more means that the routine had finished by the time StartRoutine returned,
    // with the callback already made.
    EXPECT_EQ(texts, std::vector<std::string>{"untouched"});
    EXPECT_EQ(callbacks, 1);
}

// ---- flying coins ----

class CoinBurstTest : public EffectsTest {
protected:
    CoinBurstTest() {
        GameObject& canvas = Ui("Canvas");
        canvas.AddComponent<engine::Canvas>();
        Reward = &Ui("Reward", &canvas);
        GameObject& coin = Ui("Coin", Reward);
        coin.AddComponent<UIImage>().SpriteName = "coin";
        // Inactive, so that Live, which skips inactive objects, counts the copies and not the
        // template.
        coin.SetActive(false);
        // Away from the origin, so that a burst placed around (0, 0) instead of around the
        // template could be told apart. The target has another parent for a similar reason: the
        // flight has to cross between two sub-trees.
        RectOf(coin).SetAnchoredPosition({10, 20});
        RectOf(coin).SetLocalScale({0.8f, 0.8f, 0.8f});
        Source = &RectOf(coin);
        GameObject& balance = Ui("Balance", &canvas);
        RectOf(balance).SetAnchoredPosition({400, 800});
        End = &RectOf(Ui("CoinTarget", &balance));
    }

    // Counts images on active objects below the given transform. A coin moves from Reward to End
    // during its flight, so the two counts tell which phase it is in.
    int Live(const RectTransform& under) const {
        return static_cast<int>(under.GetGameObject().GetComponentsInChildren<UIImage>().size());
    }
    void Burst(int count) {
        GameObjectUtility::AnimateCoins(
            *Source, *End, [this] { ++Callbacks; }, count);
    }

    GameObject* Reward = nullptr;
    RectTransform* Source = nullptr;
    RectTransform* End = nullptr;
    int Callbacks = 0;
};

TEST_F(CoinBurstTest, CoinsBurstAroundTheTemplateFlyIntoTheEndAndAreGoneAtTheCallback) {
    // Compared at the end to show that the burst leaves no objects behind, hidden ones included.
    const std::size_t objectsBefore = GetScene().ObjectCount();
    Burst(20);
    EXPECT_EQ(Live(RectOf(*Reward)), 20) << "live copies beside the template";
    EXPECT_FALSE(Source->GetGameObject().ActiveSelf()) << "the template itself stays inactive";

    // Just before 0.3 s, when the coins leave for the end point, so they are still spread around
    // the template.
    RunFor(0.27);
    for (UIImage* coin : Reward->GetComponentsInChildren<UIImage>()) {
        EXPECT_EQ(coin->SpriteName, "coin");
        // Measured from the template's own position: a coin at (-50, 95) has the offset (-60, 75).
        // The range takes in -150 but not 150.
        const Vector2 offset = coin->GetRectTransform()->AnchoredPosition() - Vector2(10, 20);
        EXPECT_TRUE(offset.x >= -150 && offset.x < 150 && offset.y >= -150 && offset.y < 150)
            << "burst offset " << offset.x << ", " << offset.y;
        EXPECT_FLOAT_EQ(offset.x, std::round(offset.x)) << "whole-unit offsets";
    }
    RunFor(0.05);
    EXPECT_EQ(Live(*End), 20) << "after 0.3 s every coin flies under the end point";
    EXPECT_EQ(Live(RectOf(*Reward)), 0);

    // The waits add up to 1.92 s here, still without a callback, and to 2.02 s after the next one.
    RunFor(1.6);
    EXPECT_EQ(Callbacks, 0);
    RunFor(0.1);
    EXPECT_EQ(Callbacks, 1) << "the callback comes 2 s after the call";
    EXPECT_EQ(Live(*End), 0) << "the coins are gone just before it";
    // Being gone at the callback means inactive. The objects themselves are destroyed later, at
    // about 7 s, and by then no second callback may have come.
    RunFor(5.1);
    EXPECT_EQ(GetScene().ObjectCount(), objectsBefore) << "and destroyed 5 s later";
    EXPECT_EQ(Callbacks, 1);
}

TEST_F(CoinBurstTest, CallbackComesAfterTwoRealSecondsWhateverTheCountAndTimeScale) {
    struct Case {
        int Count;
        float TimeScale;
    };
    // No coins, or a negative count taken as none, must still call back, or a caller waiting to
    // close would wait forever. At a time scale of 0.25, 2 s of game time would take 8 real
    // seconds, so the second case fails if the delay follows the scale.
    for (const Case c : {Case{0, 1}, Case{20, 0.25f}, Case{-3, 1}}) {
        Callbacks = 0;
        engine::Time::SetTimeScale(c.TimeScale);
        Burst(c.Count);
        EXPECT_EQ(Live(RectOf(*Reward)), std::max(c.Count, 0)) << "coins spawned";
        RunFor(1.95);
        EXPECT_EQ(Callbacks, 0) << c.Count << " coins at time scale " << c.TimeScale;
        RunFor(0.1);
        EXPECT_EQ(Callbacks, 1) << c.Count << " coins at time scale " << c.TimeScale;
    }
}

TEST_F(CoinBurstTest, CoinDestroyedBeforeTheCleanUpIsSkipped) {
    Burst(3);
    RunFor(1.0);
    // Taken at 1 s, when the coins are already under the end point. The clean-up at 2 s then meets
    // a coin that no longer exists and must still clear the other two and call back once.
    GameObject& taken = End->GetGameObject().GetComponentsInChildren<UIImage>().front()->GetGameObject();
    GetScene().Destroy(taken);
    RunFor(1.1);
    EXPECT_EQ(Callbacks, 1);
    EXPECT_EQ(Live(*End), 0);
}

// ---- fades and tints ----

class FadeTest : public EffectsTest {
protected:
    // Three graphics at three depths, the icon lying beneath a text label. A fade that reached
    // just the direct children, or just images, would miss one.
    FadeTest() {
        Panel = &Ui("Panel");
        Panel->AddComponent<UIImage>();
        GameObject& label = Ui("Label", Panel);
        label.AddComponent<UIText>();
        Ui("Icon", &label).AddComponent<UIImage>();
    }
    std::vector<float> Alphas() {
        std::vector<float> alphas;
        // The argument includes inactive objects, so the list keeps its three entries whatever is
        // switched off.
        for (engine::Graphic* g : Panel->GetComponentsInChildren<engine::Graphic>(true)) alphas.push_back(g->Alpha());
        return alphas;
    }
    RectTransform* PanelRect() { return &RectOf(*Panel); }
    static std::vector<float> All(float a) { return {a, a, a}; }

    GameObject* Panel = nullptr;
};

TEST_F(FadeTest, NewFadeReplacesARunningFadeElementByElement) {
    GameObjectUtility::RectTransformFade(PanelRect(), 0, 2.0f);
    RunFor(1.0);
    for (float a : Alphas()) EXPECT_TRUE(a > 0 && a < 1) << "halfway through the first fade: " << a;
    GameObjectUtility::RectTransformFade(PanelRect(), 1, 0.5f);
    RunFor(0.5);
    EXPECT_EQ(Alphas(), All(1));
    // The first fade would have ended 2 s after its start. Waiting past that point shows that it
    // was removed, and not merely overtaken by the shorter one.
    RunFor(2.0);
    EXPECT_EQ(Alphas(), All(1)) << "the first fade no longer pulls towards 0";
    EXPECT_EQ(engine::TweenEngine::Current().LiveCount(), 0);
}

TEST_F(FadeTest, SecondFadeOfTheSameFrameWins) {
    GameObjectUtility::RectTransformFade(PanelRect(), 0, 1.0f);
    GameObjectUtility::RectTransformFade(PanelRect(), 0.5f, 1.0f);
    // Three and not six: the second call took away the tweens the first had just made, before any
    // of them had run.
    EXPECT_EQ(engine::TweenEngine::Current().LiveCount(), 3) << "one tween per element";
    RunFor(1.1);
    EXPECT_EQ(Alphas(), All(0.5f));
}

TEST_F(FadeTest, FadeReplacesARunningTintAndRunsOnRealTime) {
    // At this scale 1 s of real time is only 0.1 s of game time, so effects that followed game
    // time would be far from done at the checks.
    engine::Time::SetTimeScale(0.1f);
    // Starting from white, red leaves the red channel at 1, so the progress is read from green,
    // which falls from 1 to 0.
    const engine::Color red{1, 0, 0, 1};
    GameObjectUtility::RectTransformColor(PanelRect(), red, 1.0f);
    RunFor(0.5);
    const engine::Color halfway = Panel->GetComponent<UIImage>()->GetColor();
    EXPECT_TRUE(halfway.g > 0 && halfway.g < 1) << "the tint is on its way, at full speed: " << halfway.g;
    GameObjectUtility::RectTransformFade(PanelRect(), 0.2f, 0.2f);
    RunFor(1.0);
    const engine::Color after = Panel->GetComponent<UIImage>()->GetColor();
    // The fade changes alpha alone, yet it ends the tint as well: red, green and blue keep the
    // values they had when it began. The wait of 1 s is longer than the 0.5 s the tint had left.
    EXPECT_EQ(after, (engine::Color{halfway.r, halfway.g, halfway.b, 0.2f})) << "the tint stopped where it was";
    EXPECT_EQ(Panel->GetComponentInChildren<UIText>()->GetColor(), (engine::Color{1, 1, 1, 0.2f}))
        << "tints leave text labels alone";
}

TEST_F(FadeTest, NothingToFadeInAMissingOrInactiveSubTree) {
    GameObjectUtility::RectTransformFade(nullptr, 0, 0);
    GameObjectUtility::RectTransformColor(nullptr, {0, 0, 0, 1}, 0);
    Panel->SetActive(false);
    GameObjectUtility::RectTransformFade(PanelRect(), 0, 0);
    // An inactive panel gets no tween at all, so nothing is left over to act when it is switched
    // on again.
    EXPECT_EQ(engine::TweenEngine::Current().LiveCount(), 0);
    Panel->SetActive(true);
    // Even with no duration the change goes through a tween, so a caller must not expect the new
    // alpha right after the call.
    GameObjectUtility::RectTransformFade(PanelRect(), 0, 0);
    EXPECT_EQ(Alphas(), All(1)) << "a fade of 0 s waits for the next tween update";
    Step();
    EXPECT_EQ(Alphas(), All(0));
}

TEST_F(FadeTest, TransformFadeMovesTheMeshesOfTheActiveSubTreeAndKillTweenStopsThem) {
    GameObject& prop = GetScene().CreateGameObject("Prop");
    auto& body = prop.AddComponent<engine::MeshRenderer>();
    GameObject& hidden = GetScene().CreateGameObject("Hidden", &prop.GetTransform());
    auto& hiddenMesh = hidden.AddComponent<engine::MeshRenderer>();
    hidden.SetActive(false);
    auto alpha = [](const engine::MeshRenderer& m) { return m.GetMaterial().BaseColor.a; };

    engine::Time::SetTimeScale(0.1f);
    GameObjectUtility::TransformFade(&prop.GetTransform(), 0, 2.0f);
    RunFor(1.0);
    // Linear progress would give 0.5 here. An alpha of about 0.25 fits a quadratic ease-out, which
    // has covered three quarters of the way at half the time.
    EXPECT_NEAR(alpha(body), 0.25f, 0.05f) << "halfway on real time, with the default ease";
    GameObjectUtility::TransformFade(&prop.GetTransform(), 1, 0.5f);
    RunFor(0.25);
    // Killed halfway through the second fade, so a kill that jumped to the end would show an alpha
    // of 1 instead of a value in between.
    GameObjectUtility::KillTween(&prop.GetTransform());
    const float stopped = alpha(body);
    EXPECT_TRUE(stopped > 0.25f && stopped < 1) << "the second fade replaced the first: " << stopped;
    RunFor(1.0);
    EXPECT_FLOAT_EQ(alpha(body), stopped) << "killed where it was";
    EXPECT_FLOAT_EQ(alpha(hiddenMesh), 1) << "inactive descendants are left alone";
    EXPECT_EQ(engine::TweenEngine::Current().LiveCount(), 0);
    // Both calls must accept a null transform and do nothing.
    GameObjectUtility::TransformFade(nullptr, 0, 1);
    GameObjectUtility::KillTween(nullptr);
}

// ---- press feedback ----

class PressTest : public EffectsTest {
protected:
    PressTest() {
        engine::HapticsLibrary::SetCurrent(&Haptics);
        {
            // Holds back the waking of the components until the whole registry tree is built and
            // the haptic flag is set. The inner block ends the suspension before WakeTree wakes
            // the tree.
            engine::Scene::AwakeSuspension suspension(GetScene());
            GameObject& root = GetScene().CreateGameObject("Managers");
            auto& registry = root.AddComponent<TessalySDKSlim::Managers>();
            registry.IsHapticEnabled = true;
            GetScene().CreateGameObject("Storage", &root.GetTransform()).AddComponent<TessalySDKSlim::StorageManager>();
            GetScene().CreateGameObject("Haptics", &root.GetTransform()).AddComponent<TessalySDKSlim::HapticManager>();
            registry.Reset();
        }
        // Takes the first root to be the "Managers" object, so no other root may be created ahead
        // of it.
        GetScene().WakeTree(GetScene().Roots().front()->GetGameObject());
        ButtonObject = &Ui("Button");
        ButtonObject->AddComponent<UIImage>();
        auto& button = ButtonObject->AddComponent<engine::Button>();
        GameObjectUtility::OnPress(button, [this] { ++Actions; });
    }
    // The library was given a pointer to the Haptics member, so it has to be cleared before that
    // member goes.
    ~PressTest() override { engine::HapticsLibrary::SetCurrent(nullptr); }
    // Invokes the click event directly, without a touch or a test of what lies under the finger.
    void Click() { ButtonObject->GetComponent<engine::Button>()->OnClick().Invoke(); }

    engine::RecordingHaptics Haptics;
    GameObject* ButtonObject = nullptr;
    int Actions = 0;
};

TEST_F(PressTest, ActionRunsWhenThePunchEndsAndTheScaleIsBack) {
    engine::Time::SetTimeScale(0.1f);
    Click();
    // The haptic is asked for at the click itself, not at the end of the punch.
    EXPECT_EQ(Haptics.Requests(), std::vector<std::string>{"Selection"});
    RunFor(0.1);
    EXPECT_EQ(Actions, 0);
    EXPECT_NE(ButtonObject->GetTransform().LocalScale(), engine::Math::k_One3) << "punching";
    // In total 0.17 s, just past the 0.15 s of the punch. At a time scale of 0.1 this also shows
    // that it runs on real time.
    RunFor(0.07);
    EXPECT_EQ(Actions, 1) << "0.15 real seconds after the click";
    EXPECT_EQ(ButtonObject->GetTransform().LocalScale(), engine::Math::k_One3);
}

TEST_F(PressTest, ClicksDuringThePunchAreIgnored) {
    Click();
    RunFor(0.1);
    Click();
    // The first punch ends at 0.15 s. The wait goes on to 0.4 s, so a second punch started at 0.1
    // s would have finished too and counted a second action.
    RunFor(0.3);
    EXPECT_EQ(Actions, 1) << "a double tap must not pay a reward twice";
    EXPECT_EQ(Haptics.Requests(), std::vector<std::string>{"Selection"});
    Click();
    RunFor(0.2);
    EXPECT_EQ(Actions, 2) << "the next click after the punch acts again";
}

TEST_F(PressTest, NoHapticWithVibrationOffAndNoActionAfterAReset) {
    // The registry still allows haptics here; the player's stored setting alone must be enough to
    // silence them.
    TessalySDKSlim::StorageManager::Instance()->SetIsVibrationOn(false);
    Click();
    EXPECT_EQ(Haptics.Requests(), std::vector<std::string>{});
    RunFor(0.05);
    // The action hangs on the end of the punch, so killing the tween at 0.05 s drops it for good.
    // A press made before a reset thus cannot pay or load anything in the game that follows.
    engine::TweenEngine::Current().KillAll(false);  // what every game reset does
    RunFor(0.3);
    EXPECT_EQ(Actions, 0) << "a press cut by a reset never acts";
}

}  // namespace
