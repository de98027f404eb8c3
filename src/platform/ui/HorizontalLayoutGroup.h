#pragma once
// HorizontalLayoutGroup: places the active RectTransform children of its object in a row, left to
// right in child order, inside its rectangle less the padding, `Spacing` apart.
//
// - A child whose width is not controlled keeps its width; with ChildForceExpandWidth the spare
//   width is shared into equal extra slots and each child sits in its slot by the alignment,
//   otherwise the row as a whole is placed by the alignment.
// - ChildControlWidth sizes every child to an equal share of the inner width (less the spacing).
// - ChildControlHeight sizes every child to the inner height; otherwise each keeps its height
//   and is placed vertically by the alignment.
// - The group drives its children's anchors (top-left), anchored positions and controlled sizes.
#include "platform/ui/Graphic.h"

namespace engine {

struct RectOffset {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    void Describe(Fields& f);
};

class HorizontalLayoutGroup : public Component {
    DEFLECT_COMPONENT(HorizontalLayoutGroup)

    RectOffset Padding;
    float Spacing = 0;
    TextAnchor ChildAlignment = TextAnchor::UpperLeft;
    bool ChildControlWidth = false;
    bool ChildControlHeight = false;
    bool ChildForceExpandWidth = true;

    /// Places the children inside `rect`, the group's own rectangle.
    void Arrange(const Rect& rect) const;
    void Describe(Fields& f) override;
};

}  // namespace engine
