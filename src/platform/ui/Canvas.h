#pragma once
// Canvas: the root of a UI tree drawn over the screen (screen-space overlay), and CanvasGroup.
//
// - A root canvas (one whose object has no RectTransform parent) is sized to the screen by the
//   canvas system: its rectangle is the screen divided by the scale factor, so its children are
//   laid out in reference pixels, and its world space is screen pixels.
// - Scale with screen size: factor = 2 ^ lerp(log2(screen w / ref w), log2(screen h / ref h),
//   match), so match 0 fits the width, 1 the height, and values between blend the two; or, with
//   ScreenMatch Expand, the smaller of the two factors, so the reference area fits on any screen
//   (tall phones take the width, tablets the height).
// - Root canvases draw in ascending sort order (later ones on top; ties in the order they were
//   enabled). A canvas below another canvas is part of that canvas's tree.
#include <vector>

#include "platform/assets/Fields.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
template <>
inline const std::vector<std::pair<CanvasScaleMode, std::string_view>> EnumNames<CanvasScaleMode>{
    {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
    {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
};

enum class ScreenMatchMode { MatchWidthOrHeight, Expand };
template <>
inline const std::vector<std::pair<ScreenMatchMode, std::string_view>> EnumNames<ScreenMatchMode>{
    {ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
    {ScreenMatchMode::Expand, "Expand"},
};

class Canvas : public Component {
    DEFLECT_COMPONENT(Canvas)

    int SortOrder = 0;
    CanvasScaleMode ScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 ReferenceResolution{1080, 1920};
    ScreenMatchMode ScreenMatch = ScreenMatchMode::MatchWidthOrHeight;
    /// With MatchWidthOrHeight: 0 matches the width, 1 the height.
    float MatchWidthOrHeight = 0;
    /// Pixels per canvas unit in ConstantPixelSize mode.
    float ConstantScaleFactor = 1;

    /// Pixels per canvas unit for a screen of `screenPixels`.
    float ScaleFactorFor(const Vector2& screenPixels) const;
    /// The factor the last layout applied (1 before any).
    float ScaleFactor() const { return m_ScaleFactor; }
    /// True when the screen sizes this canvas (no RectTransform above it).
    bool IsRootCanvas() const;

    /// Enabled canvases of every scene, in the order they were enabled.
    static const std::vector<Canvas*>& EnabledCanvases();

    void OnEnable() override;
    void OnDisable() override;
    void Describe(Fields& f) override;

private:
    friend class CanvasSystem;
    float m_ScaleFactor = 1;
};

/// Multiplies the alpha of everything beneath it (itself included) and can make that subtree
/// non-interactable or transparent to raycasts. Groups nest: alphas multiply, flags combine.
class CanvasGroup : public Component {
    DEFLECT_COMPONENT(CanvasGroup)

    float Alpha = 1;
    bool Interactable = true;
    bool BlocksRaycasts = true;

    float GetAlpha() const { return Alpha; }
    void SetAlpha(float alpha) { Alpha = alpha; }
    void Describe(Fields& f) override;
};

/// What the canvas groups above an object (and on it) add up to.
struct GroupState {
    float Alpha = 1;
    bool Interactable = true;
    bool BlocksRaycasts = true;
    /// This state combined with the enabled groups on `object`.
    GroupState Under(const class GameObject& object) const;
};

}  // namespace engine
