#pragma once
// Outline: the outline highlighter. Draws a band of constant screen width around the silhouette
// of every mesh renderer on its object and beneath it, over the rest of the 3D scene.
//
// Drawn while the component is enabled and active, shown, and the width and colour alpha are above
// zero. The colour's alpha blends the band.
#include "platform/assets/Fields.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace engine {

class Outline : public Component {
    DEFLECT_COMPONENT(Outline)
    using ListedAs = Outline;  // the render system reads the running ones every frame

    void Show() { m_Shown = true; }
    void Remove() { m_Shown = false; }
    bool IsShown() const { return m_Shown; }

    const Color& OutlineColor() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    /// Band width in pixels of a 1920-pixel-high screen; scaled with the screen height.
    float Width() const { return m_Width; }
    /// Negative widths are taken as 0.
    void SetWidth(float pixels) { m_Width = pixels > 0 ? pixels : 0; }

    static constexpr float k_ReferenceScreenHeight = 1920;

    void Describe(Fields& f) override;

private:
    Color m_Color{1, 1, 1, 1};
    float m_Width = 6;
    bool m_Shown = true;
};

}  // namespace engine
