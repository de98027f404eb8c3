#pragma once
// Shortcut tweens on UI elements. Each has the element as its target: a destroyed element ends its
// tweens quietly, and KillTarget(element) finds them.
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine::Tweens {

TweenerHandle<Vector2> AnchorPos(RectTransform& rect, const Vector2& position, float duration);
/// The anchored position's x (or y) alone.
TweenerHandle<float> AnchorPosX(RectTransform& rect, float x, float duration);
TweenerHandle<float> AnchorPosY(RectTransform& rect, float y, float duration);
/// The anchored position with the local z.
TweenerHandle<Vector3> AnchorPos3D(RectTransform& rect, const Vector3& position, float duration);
/// sizeDelta (the size itself for rectangles with equal anchors).
TweenerHandle<Vector2> SizeDelta(RectTransform& rect, const Vector2& size, float duration);
/// The alpha of an image or text label.
TweenerHandle<float> Fade(Graphic& graphic, float alpha, float duration);
/// All four channels of an image's or text label's colour.
TweenerHandle<Color> ColorTo(Graphic& graphic, const Color& color, float duration);
/// The alpha of a canvas group, and so of its whole subtree.
TweenerHandle<float> Fade(CanvasGroup& group, float alpha, float duration);

}  // namespace engine::Tweens
