/*
 * Builds each shortcut by handing To the element, a getter, a setter, the end value and the
 * duration. Whole properties use the element's own member functions, while the single-axis moves
 * use lambdas that read and write one component.
 */
#include "platform/ui/UITweens.h"

namespace engine::Tweens {

TweenerHandle<Vector2> AnchorPos(RectTransform& rect, const Vector2& position, float duration) {
    return To(rect, &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition, position, duration);
}

// The setter reads y afresh at each step and writes it back: from (10, 20), a step to 15 gives
// (15, 20). An x and a y tween can thus run together, whereas AnchorPos writes both axes.
TweenerHandle<float> AnchorPosX(RectTransform& rect, float x, float duration) {
    return To(
        rect, [](const RectTransform& r) { return r.AnchoredPosition().x; },
        [](RectTransform& r, float value) { r.SetAnchoredPosition({value, r.AnchoredPosition().y}); }, x, duration);
}

TweenerHandle<float> AnchorPosY(RectTransform& rect, float y, float duration) {
    return To(
        rect, [](const RectTransform& r) { return r.AnchoredPosition().y; },
        [](RectTransform& r, float value) { r.SetAnchoredPosition({r.AnchoredPosition().x, value}); }, y, duration);
}

TweenerHandle<Vector3> AnchorPos3D(RectTransform& rect, const Vector3& position, float duration) {
    return To(rect, &RectTransform::AnchoredPosition3D, &RectTransform::SetAnchoredPosition3D, position, duration);
}

TweenerHandle<Vector2> SizeDelta(RectTransform& rect, const Vector2& size, float duration) {
    return To(rect, &RectTransform::SizeDelta, &RectTransform::SetSizeDelta, size, duration);
}

TweenerHandle<float> Fade(Graphic& graphic, float alpha, float duration) {
    return To(graphic, &Graphic::Alpha, &Graphic::SetAlpha, alpha, duration);
}

// The colour includes alpha, so a Fade running on the same graphic would write that channel too.
TweenerHandle<Color> ColorTo(Graphic& graphic, const Color& color, float duration) {
    return To(graphic, &Graphic::GetColor, &Graphic::SetColor, color, duration);
}

TweenerHandle<float> Fade(CanvasGroup& group, float alpha, float duration) {
    return To(group, &CanvasGroup::GetAlpha, &CanvasGroup::SetAlpha, alpha, duration);
}

}  // namespace engine::Tweens
