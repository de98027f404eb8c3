#pragma once
// GLRenderer: the OpenGL 3.3 core backend.
//
// Needs a current OpenGL context (Window or OffscreenContext) for its whole life and must be
// destroyed before that context. Every frame is drawn into the renderer's own multisampled
// framebuffer at the frame's size and resolved; Present copies that to the window and Capture
// reads it back, so screenshots work at any size, with or without a window. Below full resolution
// the views are drawn smaller and scaled up to the frame's size, and the UI is drawn on that at
// full size.
#include <memory>
#include <string>

#include "platform/render/Renderer.h"

namespace engine {

struct GLRendererOptions {
    int Samples = 4;              // MSAA samples of the frame buffer; 1 turns it off
    int ShadowTaps = 4;           // filtered shadow-map taps per pixel: 4 (soft edges) or 1
    float Resolution = 1.0f;      // share of the frame's width and height the views are drawn at
    int ShadowMapSize = 1024;     // texels per side of the light's depth map

    /// The default options (the full look) cut down to the level.
    static GLRendererOptions AtQuality(QualityLevel level);
};

class GLRenderer final : public Renderer {
public:
    /// nullptr with a message when the context lacks what the renderer needs.
    static std::unique_ptr<GLRenderer> Create(const GLRendererOptions& options, std::string* error);
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    void Render(const RenderFrame& frame) override;
    void Present(RenderSurface& surface) override;
    bool Capture(Image& out, std::string* error) override;
    void SetQuality(QualityLevel level) override;
    /// The largest frame this context can draw and read back (its renderbuffer, texture and
    /// viewport limits); larger frames are drawn at this size.
    PixelSize LargestFrame() const;

    struct Impl;

private:
    explicit GLRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace engine
