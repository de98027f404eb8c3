#pragma once
// Window and OffscreenContext: an SDL2 window with an OpenGL 3.3 core context, or a context with no
// window to show (SDL's offscreen driver, EGL on Mesa) for headless runs and screenshots.
//
// Either makes its context current on creation; create the GLRenderer after it and destroy the
// renderer first. Both leave SDL event handling to the input system.
#include <memory>
#include <string>

#include "platform/render/Renderer.h"

struct SDL_Window;

namespace engine {

/// Whether this thread draws with OpenGL (a window's or an offscreen context is current): what only a
/// drawn picture needs (atlas pixels, video frames) is skipped otherwise.
bool PixelsAreDrawn();

struct WindowOptions {
    std::string Title = "Deflect";
    int Width = 540;   // window units; shrunk to fit the display at 9:16 when it is smaller
    int Height = 960;
    bool Resizable = true;
    bool VSync = true;  // adaptive where the driver has it, else plain, else none
};

class Window final : public RenderSurface {
public:
    /// nullptr with SDL's reason (no display, no OpenGL 3.3) when it cannot open.
    static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Pixels of the framebuffer (SDL_GL_GetDrawableSize); the renderer draws this many.
    PixelSize DrawableSize() const override;
    /// Window units (SDL_GetWindowSize); touch and mouse positions come in these.
    PixelSize WindowSize() const;
    void SwapBuffers() override;
    SDL_Window* Handle() const { return m_Window; }

private:
    Window(SDL_Window* window, void* context) : m_Window(window), m_Context(context) {}
    SDL_Window* m_Window;
    void* m_Context;
};

class OffscreenContext final : public RenderSurface {
public:
    /// Selects SDL's offscreen video driver. nullptr with the reason when no context can be made.
    static std::unique_ptr<OffscreenContext> Create(PixelSize size, std::string* error);
    ~OffscreenContext() override;
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    /// The size frames are drawn at (the renderer's own framebuffer; any size the driver allows).
    PixelSize DrawableSize() const override { return m_Size; }
    bool ShowsFrames() const override { return false; }
    void SetSize(PixelSize size) { m_Size = size; }

private:
    OffscreenContext(SDL_Window* window, void* context, PixelSize size)
        : m_Window(window), m_Context(context), m_Size(size) {}
    SDL_Window* m_Window;
    void* m_Context;
    PixelSize m_Size;
};

}  // namespace engine
