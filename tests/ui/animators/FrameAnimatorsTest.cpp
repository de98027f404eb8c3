// The free-standing animators: the endless bob, the constant-speed rotators and the scrolling sprite.
#include <gtest/gtest.h>

#include <string>

#include "core/GameManagerBase.h"
#include "platform/assets/Template.h"
#include "platform/math/Math.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/UI.h"
#include "support/GameFixture.h"
#include "ui/animators/FrameAnimators.h"

namespace {

using engine::Vector3;

class FrameAnimatorsTest : public test::GameFixture {
protected:
    /// An object built from a template written in JSON, so that private authored fields are set as assets set them.
    engine::GameObject& Build(const std::string& json) {
        // Parsing goes through the current asset store, so a template may name assets, as the
        // sprite in the panner test does.
        auto parsed = engine::ParseTemplate(engine::Json::parse(json), "test", engine::AssetStore::Current());
        return engine::Instantiate(GetScene(), *parsed);
    }
    /// The object's local rotation as degrees about one axis, in (-180, 180].
    static float Degrees(const engine::Transform& t, int axis) {
        // Turns the upper half of the circle into negative angles, so a turn of -30 that reads as
        // 330 compares as -30. The axis is 0 for x, 1 for y and 2 for z.
        float d = engine::Math::EulerAngles(t.LocalRotation())[axis];
        return d > 180 ? d - 360 : d;
    }
};

TEST_F(FrameAnimatorsTest, TheBobRunsOnceHowEverOftenItIsStarted) {
    engine::GameObject& go = Build(R"({"rect": {"AnchoredPosition": [0, 200]},
        "components": [{"type": "TransformYoyo", "m_Rectransform": "", "m_Offset": 30, "m_Duration": 0.5}]})");
    auto& yoyo = *go.GetComponent<Project::TransformYoyo>();
    auto& rect = static_cast<engine::RectTransform&>(go.GetTransform());
    engine::TweenEngine& tweens = GetRuntime().Tweens();
    EXPECT_EQ(tweens.LiveCount(), 1) << "it starts on enable";
    yoyo.StartAnimation();
    // The count of live tweens gives away a second bob stacked on the first, which the position
    // alone might not show.
    EXPECT_EQ(tweens.LiveCount(), 1) << "a second start while bobbing does nothing";

    // One m_Duration covers one way: from 200 up by the offset of 30 to 230, and the next half
    // second leads back.
    RunFor(0.5);
    EXPECT_NEAR(rect.AnchoredPosition().y, 230, 0.5f);
    RunFor(0.5);
    EXPECT_NEAR(rect.AnchoredPosition().y, 200, 0.5f) << "and back, linear";
}

TEST_F(FrameAnimatorsTest, AStoppedBobEasesHomeAndALevelLoadStartsItAgain) {
    engine::GameObject& go = Build(R"({"transform": {"position": [0, 1, 0]},
        "components": [{"type": "TransformYoyo", "m_Transform": "", "m_Offset": 0.5, "m_Duration": 0.25}]})");
    auto& yoyo = *go.GetComponent<Project::TransformYoyo>();
    // Stops it partway up, near 1 + 0.5 x (0.1 / 0.25) = 1.2, so that there is a distance to ease
    // back over.
    RunFor(0.1);
    yoyo.StopAnimation();
    RunFor(0.3);
    EXPECT_FLOAT_EQ(go.GetTransform().LocalPosition().y, 1) << "back at its base";

    // Raising the event by hand is enough to restart the bob; no level is loaded. One m_Duration
    // later it is at the top, 1 + 0.5 = 1.5.
    TessalySDKSlim::GameManagerV1::GameManagerBase::OnLevelLoaded.Raise();
    RunFor(0.25);
    EXPECT_NEAR(go.GetTransform().LocalPosition().y, 1.5f, 0.01f);
}

TEST_F(FrameAnimatorsTest, RotatorsTurnAtTheirSpeedInTheirCallback) {
    struct Case {
        const char* Component;
        int Axis;
        float DegreesAfterHalfASecond;
    };
    // Each angle is half a second's worth. SimpleRotator turns Speed degrees a second, so 90 gives
    // 45. SimpleRotatorV2 multiplies its vector by Speed: 45 x 2 x 0.5 = 45. TransformRotator
    // counts turns a minute: 30 make 180 degrees a second, so 90, negated when counter-clockwise.
    // The rows with UpdateType 3 and m_RotationAxis 4 match no callback or axis, and the object
    // must stay still.
    const Case cases[] = {
        {R"({"type": "SimpleRotator", "UpdateType": "Update", "Speed": 90, "RotationVector": [0, 0, 1]})", 2, 45},
        {R"({"type": "SimpleRotator", "UpdateType": "FixedUpdate", "Speed": 90, "RotationVector": [1, 0, 0]})", 0, 45},
        {R"({"type": "SimpleRotator", "UpdateType": "LateUpdate", "Speed": -60, "RotationVector": [0, 1, 0]})", 1, -30},
        {R"({"type": "SimpleRotator", "UpdateType": 3, "Speed": 90, "RotationVector": [0, 0, 1]})", 2, 0},
        {R"({"type": "SimpleRotatorV2", "Speed": 2, "RotationVector": [0, 0, 45]})", 2, 45},
        {R"({"type": "TransformRotator", "m_RotationsPerMinute": 30, "m_RotationAxis": "Y"})", 1, 90},
        {R"({"type": "TransformRotator", "m_RotationsPerMinute": 30, "m_IsCounterClockWise": true,
             "m_RotationAxis": "Z"})", 2, -90},
        {R"({"type": "TransformRotator", "m_RotationsPerMinute": 30, "m_RotationAxis": 4})", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Component);
        engine::GameObject& go = Build(std::string(R"({"components": [)") + c.Component + "]}");
        RunFor(0.5);
        EXPECT_NEAR(Degrees(go.GetTransform(), c.Axis), c.DegreesAfterHalfASecond, 0.5f);
        GetScene().Destroy(go);
        Step();
    }
}

TEST_F(FrameAnimatorsTest, SixtyTurnsAMinuteIsAFullTurnASecond) {
    engine::GameObject& go = Build(R"({"components": [{"type": "TransformRotator", "m_RotationsPerMinute": 60, "m_RotationAxis": "Y"}]})");
    // Read after a quarter of a second, because a full turn would measure as 0, just like an
    // object that never moved.
    RunFor(0.25);
    EXPECT_NEAR(Degrees(go.GetTransform(), 1), 90, 0.5f);
}

}  // namespace

namespace {

TEST_F(FrameAnimatorsTest, UVPannerRepeatsFromItsFirstFrameAndScrollsWithoutWrapping) {
    engine::GameObject& go = Build(R"({"rect": {}, "components": [{"type": "UIImage", "Sprite": "light_beams"},
        {"type": "UVPanner", "AnimationSpeed": 0.5, "UVPanDirection": [1, -2], "UVScale": [3, 1], "Image": ""}]})");
    const auto& image = *go.GetComponent<engine::UIImage>();
    // One step of known length makes the first frame's share exact: 1 x 0.5 x 0.25 = 0.125.
    Step(0.25);
    EXPECT_EQ(image.UVScale(), (engine::Vector2{3, 1}));
    EXPECT_NEAR(image.UVOffset().x, 0.125f, 1e-5f) << "direction x speed x frame time, from the first frame";
    // Brings the total to 4 s, so x is 1 x 0.5 x 4 = 2 and y is -2 x 0.5 x 4 = -4. Both are whole
    // sprites, where a wrapped offset would read 0.
    RunFor(3.75);
    EXPECT_NEAR(image.UVOffset().x, 2.0f, 1e-4f) << "past a whole sprite, not wrapped";
    EXPECT_NEAR(image.UVOffset().y, -4.0f, 1e-4f);
}

}  // namespace
