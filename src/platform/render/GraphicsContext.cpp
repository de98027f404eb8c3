#include "platform/render/GraphicsContext.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace engine {

bool PixelsAreDrawn() { return SDL_GL_GetCurrentContext() != nullptr; }

namespace {

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    return false;
}

void RequestCoreProfile() {
#ifdef __EMSCRIPTEN__  // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own buffers and only copies colour to the window.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

/// A window of the given flags with a current core context, or false with the reason.
bool OpenWithContext(const char* title, int w, int h, Uint32 flags, SDL_Window*& window, SDL_GLContext& context,
                     std::string* error) {
    RequestCoreProfile();
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags | SDL_WINDOW_OPENGL);
    if (!window) return Fail(error, "cannot create a window");
    context = SDL_GL_CreateContext(window);
    if (!context) {
        Fail(error, "cannot create an OpenGL 3.3 core context");
        SDL_DestroyWindow(window);
        return false;
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        Fail(error, "cannot make the OpenGL context current");
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        return false;
    }
    return true;
}

void Close(SDL_Window* window, void* context) {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

/// The window size at 9:16 that fits the display's usable area; the asked size when it fits.
void FitToDisplay(int& w, int& h) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "offscreen") == 0) return;  // its display is a fixed fake
    if (driver && std::strcmp(driver, "emscripten") == 0) return;  // the page fits the canvas to the phone
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    const float scale = std::min({1.0f, 0.95f * static_cast<float>(usable.h) / static_cast<float>(h),
                                  0.95f * static_cast<float>(usable.w) / static_cast<float>(w)});
    w = std::max(1, static_cast<int>(static_cast<float>(w) * scale));
    h = std::max(1, static_cast<int>(static_cast<float>(h) * scale));
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowOptions& options, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail(error, "no display");
        return nullptr;
    }
    int w = std::max(1, options.Width), h = std::max(1, options.Height);
    FitToDisplay(w, h);
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    const Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.Resizable ? SDL_WINDOW_RESIZABLE : 0);
    if (!OpenWithContext(options.Title.c_str(), w, h, flags, window, context, error)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
#ifndef __EMSCRIPTEN__  // the browser paces frames itself, with its own frame callback
    if (options.VSync && SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
    if (!options.VSync) SDL_GL_SetSwapInterval(0);
#endif
    return std::unique_ptr<Window>(new Window(window, context));
}

Window::~Window() { Close(m_Window, m_Context); }

PixelSize Window::DrawableSize() const {
    PixelSize s;
    SDL_GL_GetDrawableSize(m_Window, &s.Width, &s.Height);
    return s;
}

PixelSize Window::WindowSize() const {
    PixelSize s;
    SDL_GetWindowSize(m_Window, &s.Width, &s.Height);
    return s;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(m_Window); }

std::unique_ptr<OffscreenContext> OffscreenContext::Create(PixelSize size, std::string* error) {
    if (size.Width <= 0 || size.Height <= 0) {
        if (error) *error = "an offscreen context needs a positive size";
        return nullptr;
    }
    // A video subsystem already running (a window's) can make the hidden context just as well.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int init = SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a window opened later picks its driver as usual
    if (init != 0) {
        Fail(error, "SDL's offscreen video driver is not available");
        return nullptr;
    }
    // Frames go to the renderer's own framebuffer, so the window's surface can stay tiny.
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (!OpenWithContext("Deflect (offscreen)", 16, 16, SDL_WINDOW_HIDDEN, window, context, error)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<OffscreenContext>(new OffscreenContext(window, context, size));
}

OffscreenContext::~OffscreenContext() { Close(m_Window, m_Context); }

}  // namespace engine
