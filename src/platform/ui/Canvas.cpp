/*
 * Keeps the shared list of enabled canvases, turns a screen size into a scale factor, and folds
 * canvas groups into one state. Canvases join and leave the list as they are enabled and disabled;
 * the canvas system filters it by scene and calls GroupState::Under on each object on its way down
 * the tree.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(Canvas);
DEFLECT_REGISTER_COMPONENT(CanvasGroup);

namespace {
// The list holds bare pointers, so a canvas must leave it through OnDisable before it is
// destroyed.
std::vector<Canvas*>& enabledCanvases() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
}  // namespace

const std::vector<Canvas*>& Canvas::EnabledCanvases() { return enabledCanvases(); }

void Canvas::OnEnable() { enabledCanvases().push_back(this); }

void Canvas::OnDisable() { std::erase(enabledCanvases(), this); }

float Canvas::ScaleFactorFor(const Vector2& screen) const {
    if (ScaleMode == CanvasScaleMode::ConstantPixelSize) return ConstantScaleFactor;
    // A zero or negative size gives no usable ratio or logarithm, so the canvas stays unscaled.
    if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float byWidth = screen.x / ReferenceResolution.x, byHeight = screen.y / ReferenceResolution.y;
    if (ScreenMatch == ScreenMatchMode::Expand) return std::min(byWidth, byHeight);
    // Blending logarithms lets doubling and halving cancel out: ratios 2 and 0.5 at match 0.5 give
    // logs 1 and -1, hence a factor of 1, where a plain average would give 1.25.
    const float logWidth = std::log2(byWidth);
    const float logHeight = std::log2(byHeight);
    return std::exp2(Math::Lerp(logWidth, logHeight, std::clamp(MatchWidthOrHeight, 0.0f, 1.0f)));
}

bool Canvas::IsRootCanvas() const { return dynamic_cast<RectTransform*>(GetTransform().Parent()) == nullptr; }

void Canvas::Describe(Fields& f) {
    f("SortOrder", SortOrder)("ScaleMode", ScaleMode)("ReferenceResolution", ReferenceResolution)(
        "ScreenMatch", ScreenMatch)("MatchWidthOrHeight", MatchWidthOrHeight)("ConstantScaleFactor", ConstantScaleFactor);
}

void CanvasGroup::Describe(Fields& f) {
    f("Alpha", Alpha)("Interactable", Interactable)("BlocksRaycasts", BlocksRaycasts);
}

GroupState GroupState::Under(const GameObject& object) const {
    GroupState s = *this;
    for (const auto& c : object.Components()) {
        if (c.get() == &object.GetTransform()) continue;  // the common case, without a cast
        const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
        if (!group || !group->Enabled() || group->IsDestroyRequested()) continue;
        s.Alpha *= group->Alpha;
        // A flag turned off higher up stays off: a group further down cannot switch it back on.
        s.Interactable = s.Interactable && group->Interactable;
        s.BlocksRaycasts = s.BlocksRaycasts && group->BlocksRaycasts;
    }
    return s;
}

}  // namespace engine
