#include "platform/ui/HorizontalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/scene/GameObject.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(HorizontalLayoutGroup);

void HorizontalLayoutGroup::Arrange(const Rect& rect) const {
    std::vector<RectTransform*> children;
    for (Transform* child : GetTransform().Children())
        if (auto* r = dynamic_cast<RectTransform*>(child); r && r->GetGameObject().ActiveSelf()) children.push_back(r);
    if (children.empty()) return;

    const auto n = static_cast<float>(children.size());
    const Vector2 align = AnchorFraction(ChildAlignment);
    const float alignDown = 1 - align.y;  // measured from the top, as the row is placed
    const float innerWidth = rect.Size.x - Padding.Left - Padding.Right;
    const float innerHeight = rect.Size.y - Padding.Top - Padding.Bottom;
    const float spacing = Spacing * (n - 1);

    std::vector<float> widths;
    float total = spacing;
    for (RectTransform* c : children) {
        widths.push_back(ChildControlWidth ? std::max(0.0f, (innerWidth - spacing) / n) : c->SizeDelta().x);
        total += widths.back();
    }
    const float spare = innerWidth - total;
    float x = Padding.Left;
    float slotExtra = 0;
    if (spare > 0) {
        if (ChildForceExpandWidth && !ChildControlWidth)
            slotExtra = spare / n;
        else
            x += spare * align.x;
    }

    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        const float width = widths[i];
        const float height = ChildControlHeight ? std::max(0.0f, innerHeight) : c.SizeDelta().y;
        const float left = x + slotExtra * align.x;
        const float top = Padding.Top + (innerHeight - height) * alignDown;
        c.SetAnchors({0, 1}, {0, 1});
        c.SetSizeDelta({width, height});
        const Vector2 pivot = c.Pivot();
        c.SetAnchoredPosition({left + width * pivot.x, -(top + height * (1 - pivot.y))});
        x += width + slotExtra + Spacing;
    }
}

void HorizontalLayoutGroup::Describe(Fields& f) {
    f("Padding", Padding)("Spacing", Spacing)("ChildAlignment", ChildAlignment)("ChildControlWidth", ChildControlWidth)(
        "ChildControlHeight", ChildControlHeight)("ChildForceExpandWidth", ChildForceExpandWidth);
}

void RectOffset::Describe(Fields& f) { f("Left", Left)("Right", Right)("Top", Top)("Bottom", Bottom); }

}  // namespace engine
