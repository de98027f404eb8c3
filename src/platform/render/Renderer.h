#pragma once
// Renderer: draws RenderFrames. Backends: GLRenderer (OpenGL 3.3 core) and NullRenderer (draws
// nothing, counts what the OpenGL backend would draw: tests that do not draw and benchmarks use it).
//
// Draws are batched the same way in both: opaque meshes instanced per mesh, shadow casters per
// mesh, see-through meshes back to front merging neighbours of the same mesh, outlines per mesh,
// particles per style, one call per UI draw command.
#include <string>

#include "platform/render/Image.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/RenderQuality.h"

namespace engine {

/// Where a frame ends up on screen: a window, or nothing to show (offscreen).
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    /// Pixels to draw, which may exceed the window's size on high-DPI screens.
    virtual PixelSize DrawableSize() const = 0;
    /// False when frames are only kept for reading back (offscreen): nothing to copy or swap.
    virtual bool ShowsFrames() const { return true; }
    /// Shows the back buffer (a swap).
    virtual void SwapBuffers() {}
};

class Renderer {
public:
    virtual ~Renderer() = default;
    /// Draws the frame into the renderer's own target and updates Stats().
    virtual void Render(const RenderFrame& frame) = 0;
    /// Copies the last frame to the surface and swaps it.
    virtual void Present(RenderSurface& surface) = 0;
    /// The last frame's pixels (alpha 255, right way up); false with a message when there are none.
    virtual bool Capture(Image& out, std::string* error) = 0;
    /// Draws the next frames at this quality; a backend without such choices ignores it.
    virtual void SetQuality(QualityLevel) {}
    const FrameStats& Stats() const { return m_Stats; }

protected:
    FrameStats m_Stats;
};

class NullRenderer final : public Renderer {
public:
    void Render(const RenderFrame& frame) override;
    void Present(RenderSurface&) override {}
    bool Capture(Image& out, std::string* error) override;
};

}  // namespace engine
