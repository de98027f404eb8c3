// The AnimatorBase family: each member tweens its object from the value recorded on creation to
// its end value, starts at its authored phase, restarts as its kind says, and is put back and
// stopped by every game or level reset.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/random/Random.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenEngine.h"
#include "support/GameFixture.h"
#include "support/ManagerScene.h"
#include "ui/animators/AnimatorBase.h"

namespace {

using engine::Vector3;
using TessalySDKSlim::AnimatorBase;

/// One member of the family on its own object: how to make it and how to read what it moves.
struct Member {
    const char* Name;
    /// Adds the member, configured, to an inactive object (a UI object when it needs one).
    std::function<AnimatorBase&(engine::GameObject&)> Make;
    /// The animated value, as numbers.
    std::function<std::vector<float>(engine::GameObject&)> Read;
    // Must be true where Make or Read casts the transform to RectTransform: the cast is unchecked,
    // and undefined on a plain Transform.
    bool NeedsRect = false;
};

std::vector<float> numbers(const Vector3& v) { return {v.x, v.y, v.z}; }

// In each row the start differs from the end value, since the reset test tells playing from
// resting by whether the value has moved. Start values are set before the animator is added, and
// Read returns the same quantity that its member animates. A new member needs only a row here to
// be covered by both resets.
const Member k_Members[] = {
    {"AnchorMover",
     [](engine::GameObject& go) -> AnimatorBase& {
         static_cast<engine::RectTransform&>(go.GetTransform()).SetAnchoredPosition({10, 20});
         auto& a = go.AddComponent<TessalySDKSlim::AnchorMover>();
         a.FinalPosition = {110, 20, 0};
         return a;
     },
     [](engine::GameObject& go) {
         return numbers(static_cast<engine::RectTransform&>(go.GetTransform()).AnchoredPosition3D());
     },
     true},
    {"Mover (world)",
     [](engine::GameObject& go) -> AnimatorBase& {
         go.GetTransform().SetPosition({1, 2, 3});
         auto& a = go.AddComponent<TessalySDKSlim::Mover>();
         a.FinalPosition = {5, 2, 3};
         return a;
     },
     [](engine::GameObject& go) { return numbers(go.GetTransform().Position()); }},
    {"Mover (local)",
     [](engine::GameObject& go) -> AnimatorBase& {
         go.GetTransform().SetLocalPosition({0, 1, 0});
         auto& a = go.AddComponent<TessalySDKSlim::Mover>();
         a.IsLocal = true;
         a.FinalPosition = {0, 4, 0};
         return a;
     },
     [](engine::GameObject& go) { return numbers(go.GetTransform().LocalPosition()); }},
    {"Rotator",
     [](engine::GameObject& go) -> AnimatorBase& {
         go.GetTransform().SetLocalEulerAngles({0, 0, 30});
         auto& a = go.AddComponent<TessalySDKSlim::Rotator>();
         a.FinalLocalRotation = {0, 90, 0};
         return a;
     },
     [](engine::GameObject& go) {
         // The quaternion is compared instead of Euler angles, because one orientation can be
         // written as several different angle triples.
         const engine::Quaternion q = go.GetTransform().LocalRotation();
         return std::vector<float>{q.w, q.x, q.y, q.z};
     }},
    {"Scaler",
     [](engine::GameObject& go) -> AnimatorBase& {
         auto& a = go.AddComponent<TessalySDKSlim::Scaler>();
         a.FinalScale = {1.5f, 1.5f, 1};
         return a;
     },
     [](engine::GameObject& go) { return numbers(go.GetTransform().LocalScale()); }},
    {"CustomScaler",
     [](engine::GameObject& go) -> AnimatorBase& {
         go.GetTransform().SetLocalScale({2, 2, 2});
         auto& a = go.AddComponent<Project::Util::CustomScaler>();
         a.FinalScale = {1, 1, 1};
         // Puts this row on the clock that ignores the time scale, so the resets are tried on such
         // a tween too.
         a.IsTimeIndependent = true;
         return a;
     },
     [](engine::GameObject& go) { return numbers(go.GetTransform().LocalScale()); }},
    {"TextBlinker",
     [](engine::GameObject& go) -> AnimatorBase& {
         auto& label = go.AddComponent<engine::UIText>();
         auto& a = go.AddComponent<TessalySDKSlim::TextBlinker>();
         a.Text = &label;
         // The reset test reads the start colour from the label before enabling it, so Initial has
         // to equal the colour of a fresh label for the comparison after the reset to hold.
         a.Initial = {1, 1, 1, 1};
         a.Final = {1, 0, 0, 0};
         return a;
     },
     [](engine::GameObject& go) {
         const engine::Color c = go.GetComponent<engine::UIText>()->GetColor();
         return std::vector<float>{c.r, c.g, c.b, c.a};
     },
     true},
};

::testing::AssertionResult Same(const std::vector<float>& a, const std::vector<float>& b, float tolerance = 1e-3f) {
    // Only the first list's length is walked, so the second must be at least as long; the callers
    // pass two results of the same Read.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > tolerance)
            return ::testing::AssertionFailure() << "differs at " << i << ": " << a[i] << " vs " << b[i];
    return ::testing::AssertionSuccess();
}

class AnimatorTest : public test::GameFixture {
protected:
    // The managers are built before any animated object, so the game whose resets are tested
    // exists by the time an animator wakes.
    AnimatorTest() { m_Game = test::ManagerScene::Build(GetScene()); }

    /// An inactive object, woken by Wake once its member is configured.
    engine::GameObject& Object(bool rect) {
        engine::GameObject& go = rect ? GetScene().CreateGameObjectWith<engine::RectTransform>("Animated")
                                      : GetScene().CreateGameObject("Animated");
        // Deactivating before any component is added puts off its start until SetActive(true), by
        // which time the test has set every field.
        go.SetActive(false);
        return go;
    }
    TessalySDKSlim::GameManager& Game() { return *m_Game.Game; }

private:
    test::ManagerScene m_Game;
};

TEST_F(AnimatorTest, EitherResetPutsEveryMemberBackAndLeavesItStopped) {
    // Pointers to the two methods let one loop body hold both resets to the same behaviour.
    const std::pair<const char*, void (TessalySDKSlim::GameManager::*)()> resets[] = {
        {"game reset", &TessalySDKSlim::GameManager::ResetGame},
        {"level reset", &TessalySDKSlim::GameManager::ResetLevel},
    };
    // Every pairing of reset and member gets a new object, destroyed at the end of its round, so
    // no animator from an earlier round is left to answer the next reset.
    for (const auto& [reset, resetGame] : resets)
        for (const Member& m : k_Members) {
            SCOPED_TRACE(testing::Message() << m.Name << ", " << reset);
            engine::GameObject& go = Object(m.NeedsRect);
            AnimatorBase& a = m.Make(go);
            a.PlayOnEnable = true;
            a.Duration = 1;
            a.LoopType = engine::LoopType::Yoyo;
            // Read while the object is still inactive, because PlayOnEnable starts the motion as
            // soon as it is enabled.
            const std::vector<float> start = m.Read(go);
            go.SetActive(true);
            // A Mover's start resets it after raising the flag, so it reads false.
            EXPECT_EQ(a.m_IsPlaying, dynamic_cast<TessalySDKSlim::Mover*>(&a) == nullptr);
            // Half of the one-second pass puts the value well away from both ends: the world
            // Mover, going from 1 to 5, is near x = 3.
            RunFor(0.5);
            EXPECT_FALSE(Same(m.Read(go), start)) << "it plays by itself once enabled";

            (Game().*resetGame)();
            EXPECT_FALSE(a.m_IsPlaying);
            Step();  // a text blinker's colour is written by a zero-length tween
            EXPECT_TRUE(Same(m.Read(go), start)) << "back at the recorded value";
            // The same half second that showed movement above, so an animator that had started
            // again would be caught here.
            RunFor(0.5);
            EXPECT_TRUE(Same(m.Read(go), start)) << "and stopped, PlayOnEnable notwithstanding";

            // A reset stops the current play but leaves PlayOnEnable set, so switching the object
            // off and on must set it moving again.
            go.SetActive(false);
            go.SetActive(true);
            RunFor(0.5);
            EXPECT_FALSE(Same(m.Read(go), start)) << "the next enable plays it again";
            GetScene().Destroy(go);
        }
}

TEST_F(AnimatorTest, TheStartPhaseMovesTheFirstPassIn) {
    struct Case {
        float StartTime;
        float ExpectedScale;  // just after the start: 1 + 2 x (seconds in / 2)
    };
    // StartTime is a fraction of the pass and not seconds: 0.5 of a 2 s pass is 1 s in, giving 1 +
    // 2 x (1 / 2) = 2, and 0.25 gives 1.5. Only values strictly between 0 and 1 move the start; 0,
    // 1, 1.5 and -0.5 all begin at scale 1.
    for (const Case& c : {Case{0.5f, 2}, Case{0.25f, 1.5f}, Case{0, 1}, Case{1, 1}, Case{1.5f, 1}, Case{-0.5f, 1}}) {
        SCOPED_TRACE(testing::Message() << "StartTime " << c.StartTime);
        engine::GameObject& go = Object(false);
        auto& scaler = go.AddComponent<TessalySDKSlim::Scaler>();
        scaler.FinalScale = {3, 3, 3};
        scaler.Duration = 2;
        scaler.StartTime = c.StartTime;
        go.SetActive(true);
        scaler.StartAnimation();
        // Just long enough for the tween to write its value: a tenth of a millisecond adds 0.0001
        // to the scale, well inside the tolerance.
        Step(1e-4);
        EXPECT_NEAR(go.GetTransform().LocalScale().x, c.ExpectedScale, 1e-3f);
        EXPECT_TRUE(scaler.Tween.IsPlaying()) << "it keeps playing from there";
        GetScene().Destroy(go);
    }
}

TEST_F(AnimatorTest, RandomStartTimeDrawsAPhaseOnCreation) {
    // A fixed seed makes the draw the same on every run.
    engine::Random::Seed(7);
    engine::GameObject& go = Object(false);
    auto& scaler = go.AddComponent<TessalySDKSlim::Scaler>();
    scaler.RandomStartTime = true;
    // Lies outside the range checked below, so the test passes only if the authored value was
    // replaced. Nothing calls StartAnimation, which shows that waking the object is enough for the
    // draw.
    scaler.StartTime = 5;
    go.SetActive(true);
    EXPECT_GE(scaler.StartTime, 0);
    EXPECT_LE(scaler.StartTime, 1);
}

TEST_F(AnimatorTest, AMoverRestartedMidFlightReturnsFirstWhileOthersGoOnFromWhereTheyAre) {
    engine::GameObject& moved = Object(false);
    auto& mover = moved.AddComponent<TessalySDKSlim::Mover>();
    mover.FinalPosition = {10, 0, 0};
    engine::GameObject& scaled = Object(false);
    auto& scaler = scaled.AddComponent<TessalySDKSlim::Scaler>();
    scaler.FinalScale = {3, 3, 3};
    moved.SetActive(true);
    scaled.SetActive(true);
    mover.StartAnimation();
    scaler.StartAnimation();
    // Halfway through the first pass the mover has gone from 0 to 5 and the scaler from 1 to 2.
    // The restart below has to find both in mid-flight.
    RunFor(0.5);
    ASSERT_NEAR(moved.GetTransform().Position().x, 5, 0.1f);
    ASSERT_NEAR(scaled.GetTransform().LocalScale().x, 2, 0.05f);

    mover.StartAnimation();
    scaler.StartAnimation();
    // Checked with no step in between, so the return happens inside StartAnimation and not on the
    // next frame.
    EXPECT_FLOAT_EQ(moved.GetTransform().Position().x, 0) << "the mover starts again from its recorded position";
    EXPECT_NEAR(scaled.GetTransform().LocalScale().x, 2, 0.05f) << "an endless pass cannot complete: it stays put";
    RunFor(0.5);
    EXPECT_NEAR(moved.GetTransform().Position().x, 5, 0.1f);
    // The new pass runs from 2 to 3, so half of it gives 2.5. Going back to the recorded scale
    // would have given 2, and carrying on with the old pass 3.
    EXPECT_NEAR(scaled.GetTransform().LocalScale().x, 2.5f, 0.05f) << "and heads on to its end value from there";
}

TEST_F(AnimatorTest, EndValuesAbsoluteRelativeAndAddedAboutOwnAxes) {
    engine::GameObject& anchored = Object(true);
    auto& rect = static_cast<engine::RectTransform&>(anchored.GetTransform());
    rect.SetAnchoredPosition({40, 50});
    auto& mover = anchored.AddComponent<TessalySDKSlim::AnchorMover>();
    mover.IsRelative = true;
    mover.FinalPosition = {0, 100, 0};
    // A single pass makes the tween finish, so the value rests on its end when it is read. The
    // other two animators are limited for the same reason.
    mover.LoopCount = 1;

    engine::GameObject& turned = Object(false);
    turned.GetTransform().SetLocalEulerAngles({0, 0, 30});
    auto& rotator = turned.AddComponent<TessalySDKSlim::Rotator>();
    rotator.FinalLocalRotation = {0, 90, 0};
    rotator.LoopCount = 1;

    engine::GameObject& label = Object(true);
    auto& text = label.AddComponent<engine::UIText>();
    auto& blinker = label.AddComponent<TessalySDKSlim::TextBlinker>();
    blinker.Text = &text;
    blinker.IsRelative = true;
    blinker.Initial = {1, 1, 1, 1};
    blinker.Final = {0.5f, 0.5f, 0.5f, 0.5f};
    blinker.LoopCount = 1;

    for (engine::GameObject* go : {&anchored, &turned, &label}) go->SetActive(true);
    for (AnimatorBase* a : std::vector<AnimatorBase*>{&mover, &rotator, &blinker}) a->StartAnimation();
    // Slightly more than the one-second pass, so that all three have finished.
    RunFor(1.1);
    // The offset of 100 is added to the starting height of 50, and x stays at 40.
    EXPECT_EQ(rect.AnchoredPosition(), engine::Vector2(40, 150)) << "a relative end is an offset";
    // The order of the product matters: with the turn on the right it is applied about the
    // object's own axes, with the turn on the left it would be about the parent's. Measuring the
    // angle between the two also accepts a quaternion of opposite sign, which is the same
    // orientation.
    EXPECT_LT(engine::Math::Angle(turned.GetTransform().LocalRotation(),
                                  engine::Math::Euler({0, 0, 30}) * engine::Math::Euler({0, 90, 0})),
              0.01f)
        << "the turn is added about the object's own axes";
    // Were the end relative, each channel would head for 1 + 0.5 = 1.5 instead of stopping at 0.5.
    EXPECT_EQ(text.GetColor(), blinker.Final) << "a text blinker ignores IsRelative";
}

TEST_F(AnimatorTest, ATimeIndependentScalerIgnoresTheTimeScale) {
    engine::GameObject& real = Object(false);
    auto& independent = real.AddComponent<Project::Util::CustomScaler>();
    independent.IsTimeIndependent = true;
    independent.FinalScale = {3, 3, 3};
    engine::GameObject& game = Object(false);
    auto& scaled = game.AddComponent<Project::Util::CustomScaler>();
    scaled.FinalScale = {3, 3, 3};
    real.SetActive(true);
    game.SetActive(true);
    independent.StartAnimation();
    scaled.StartAnimation();
    // At a tenth of normal speed, half a real second is 0.05 s of game time. The independent
    // scaler reaches 1 + 2 x 0.5 = 2 and the scaled one 1 + 2 x 0.05 = 1.1.
    engine::Time::SetTimeScale(0.1f);
    RunFor(0.5);
    // The time scale is global, so it is put back as soon as the measured run is over.
    engine::Time::SetTimeScale(1);
    EXPECT_NEAR(real.GetTransform().LocalScale().x, 2, 0.05f);
    EXPECT_NEAR(game.GetTransform().LocalScale().x, 1.1f, 0.05f);
}

TEST_F(AnimatorTest, ATextBlinkerShowsItsInitialColourAtOnceAndStopsForReal) {
    engine::GameObject& go = Object(true);
    auto& text = go.AddComponent<engine::UIText>();
    // Blue differs from the white of Initial, so the check below can pass only if the blinker
    // wrote the colour itself, before any StartAnimation.
    text.SetColor({0, 0, 1, 1});
    auto& blinker = go.AddComponent<TessalySDKSlim::TextBlinker>();
    blinker.Text = &text;
    blinker.Initial = {1, 1, 1, 1};
    blinker.Final = {1, 1, 1, 0};
    blinker.LoopType = engine::LoopType::Yoyo;
    go.SetActive(true);
    Step();
    EXPECT_EQ(text.GetColor(), blinker.Initial);

    blinker.StartAnimation();
    RunFor(0.5);
    blinker.StopAnimation();
    const float stoppedAt = text.Alpha();
    // If it were still running, the fade would go on changing the alpha during this half second.
    RunFor(0.5);
    EXPECT_FLOAT_EQ(text.Alpha(), stoppedAt) << "an endless blink ends with StopAnimation";
}

}  // namespace
