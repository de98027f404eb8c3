// The UI tween shortcuts move their property and end quietly with their element.
#include "UIFixture.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/UITweens.h"

using namespace uitest;

namespace {

// The engine is made current after the members are built, and cleared in the destructor body while
// `tweens` is still alive, so the global pointer never outlives it. `rect` is read from `image`,
// so `image` must stay declared before it.
class UITweenTest : public UIFixture {
protected:
    TweenEngine tweens;
    UITweenTest() { TweenEngine::SetCurrent(&tweens); }
    ~UITweenTest() override { TweenEngine::SetCurrent(nullptr); }
    UIImage& image = Box("image", {500, 400}, {100, 100});
    RectTransform& rect = *image.GetRectTransform();
};

}  // namespace

TEST_F(UITweenTest, EachShortcutMovesItsProperty) {
    GameObject& groupObject = Make("group", {}).GetGameObject();
    CanvasGroup& group = groupObject.AddComponent<CanvasGroup>();
    // Box left the image at (500, 400) from the canvas corner; starting from zero makes the
    // half-way point of the move (50, 25).
    rect.SetAnchoredPosition({0, 0});
    Tweens::AnchorPos(rect, {100, 50}, 1).SetEase(Ease::Linear);
    Tweens::SizeDelta(rect, {200, 300}, 1).SetEase(Ease::Linear);
    Tweens::Fade(image, 0.0f, 1).SetEase(Ease::Linear);
    Tweens::Fade(group, 0.5f, 1).SetEase(Ease::Linear).SetUpdate(true);
    // Equal arguments move the group's SetUpdate(true) fade by the same half second as the others.
    // Size goes 100 to 150 and 100 to 200, the group's alpha 1 to 0.75.
    tweens.Update(0.5f, 0.5f);
    EXPECT_TRUE(Near(rect.AnchoredPosition(), {50, 25})) << "anchored position half-way after half the time";
    EXPECT_TRUE(Near(rect.SizeDelta(), {150, 200})) << "size half-way";
    EXPECT_NEAR(image.Alpha(), 0.5f, 1e-5f) << "image alpha half-way";
    EXPECT_NEAR(group.Alpha, 0.75f, 1e-5f) << "a real-time canvas group fade half-way";
    tweens.Update(0.5f, 0.5f);
    EXPECT_TRUE(Near(rect.AnchoredPosition(), {100, 50}));
    EXPECT_NEAR(group.Alpha, 0.5f, 1e-5f);

    UIText& label = Box("label", {500, 400}, {100, 100}).GetGameObject().AddComponent<UIText>();
    Tweens::ColorTo(label, {0, 0, 0, 0}, 1).SetEase(Ease::Linear);
    // The earlier tween left the position at (100, 50), so half-way is x 50 and y 100; either
    // shortcut writing both axes would spoil the other's result.
    Tweens::AnchorPosX(rect, 0, 1).SetEase(Ease::Linear);
    Tweens::AnchorPosY(rect, 150, 1).SetEase(Ease::Linear);
    tweens.Update(0.5f, 0.5f);
    EXPECT_NEAR(label.GetColor().g, 0.5f, 1e-5f) << "a label's colour moves on all channels";
    EXPECT_NEAR(label.GetColor().a, 0.5f, 1e-5f);
    EXPECT_TRUE(Near(rect.AnchoredPosition(), {50, 100})) << "x and y shortcuts move one axis each";
}

TEST_F(UITweenTest, ADestroyedElementEndsItsTweensQuietly) {
    bool completed = false;
    Tweens::Fade(image, 0.0f, 1).OnComplete([&] { completed = true; });
    tweens.Update(0.1f, 0.1f);
    scene.DestroyImmediate(image.GetGameObject());
    // 0.1 + 1 s is past the fade's one second, so a live target would have completed here. `image`
    // and `rect` dangle from the destruction on and must not be used.
    tweens.Update(1, 1);
    EXPECT_FALSE(completed) << "no callback for a tween whose target is gone";
    EXPECT_EQ(tweens.LiveCount(), 0);
}
