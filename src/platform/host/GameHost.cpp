#include "platform/host/GameHost.h"

#include <SDL.h>

#include <fmt/format.h>

#include <chrono>

#include "platform/audio/AudioDevice.h"
#include "platform/host/StopSignals.h"
#include "platform/input/Input.h"
#include "platform/input/InputSource.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlInputSource.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/CanvasSystem.h"

namespace engine {

namespace {

/// Sends this frame's touches to the UI canvas, and every press also to the collider under it: a
/// full-screen input button must not hide the cannon or the obstacles from the finger. Runs right
/// after the input system.
class PointerRouter final : public FrameSystem {
public:
    PointerRouter(CanvasSystem& canvas, PhysicsWorld& physics, Scene& scene)
        : m_Canvas(canvas), m_Physics(physics), m_Scene(scene) {}

    void BeginFrame() override {
        for (int i = 0; i < Input::TouchCount(); ++i) {
            const Touch& t = Input::GetTouch(i);
            switch (t.Phase) {
                case TouchPhase::Began:
                    m_Canvas.PointerDown(t.FingerId, t.Position);
                    pressCollider(t.Position);
                    break;
                case TouchPhase::Moved: m_Canvas.PointerMove(t.FingerId, t.Position); break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled: m_Canvas.PointerUp(t.FingerId, t.Position); break;
                default: break;
            }
        }
    }

private:
    void pressCollider(const Vector2& screen) {
        if (Camera* camera = Camera::Main(m_Scene)) m_Physics.PressAt(*camera, screen);
    }

    CanvasSystem& m_Canvas;
    PhysicsWorld& m_Physics;
    Scene& m_Scene;
};

std::string sizeText(PixelSize size) { return std::to_string(size.Width) + "x" + std::to_string(size.Height); }

}  // namespace

std::unique_ptr<GameHost> GameHost::Create(const HostOptions& options, std::string* error) {
    std::unique_ptr<GameHost> host(new GameHost());
    host->m_Options = options;
    if (!host->openDisplay(options, error)) return nullptr;

    std::unique_ptr<Clock> clock;
    if (options.Mode == Display::Window)
        clock = std::make_unique<SteadyClock>();
    else
        clock = std::make_unique<VirtualClock>();
    host->m_Runtime = std::make_unique<Runtime>(std::move(clock));
    Runtime& runtime = *host->m_Runtime;
    Scene& scene = runtime.GetScene();

    InputSource* source = nullptr;
    if (host->m_Window && !options.ScriptedInput) {
        host->m_SdlInput = std::make_unique<SdlInputSource>(host->m_Window->Handle());
        source = host->m_SdlInput.get();
    } else {
        host->m_Scripted = std::make_unique<ScriptedInput>();
        host->m_Scripted->SetScreenSize({static_cast<float>(options.Size.Width), static_cast<float>(options.Size.Height)});
        source = host->m_Scripted.get();
    }
    host->m_Input = std::make_unique<InputSystem>(*source);
    runtime.AddSystem(*host->m_Input);

    host->m_Canvas = std::make_unique<CanvasSystem>(scene);
    host->m_Physics = std::make_unique<PhysicsWorld>(runtime);  // adds itself
    runtime.RemoveSystem(*host->m_Physics);  // ... but input and pointers come first
    host->m_Router = std::make_unique<PointerRouter>(*host->m_Canvas, *host->m_Physics, scene);
    runtime.AddSystem(*host->m_Router);
    runtime.AddSystem(*host->m_Physics);

    if (options.Sound) {
        // Off a real clock nothing could keep pace with a sound card: mix silently on game time.
        const AudioOutput output = options.Mode == Display::Window ? AudioOutput::Device : AudioOutput::Silent;
        host->m_Audio = std::make_unique<AudioDevice>(output);
        runtime.AddSystem(*host->m_Audio);
    }

    RenderSurface* surface = host->m_Window ? static_cast<RenderSurface*>(host->m_Window.get())
                                            : static_cast<RenderSurface*>(host->m_Offscreen.get());
    host->m_Render = std::make_unique<RenderSystem>(scene, *host->m_Renderer, surface);
    host->m_Render->SetScreenSize(options.Size);
    CanvasSystem* canvas = host->m_Canvas.get();
    host->m_Render->SetUIProvider([canvas] { return &canvas->BuildDrawList(); });
    runtime.AddSystem(*host->m_Render);
    host->resize();
    host->startQuality();
    return host;
}

bool GameHost::openDisplay(const HostOptions& options, std::string* error) {
    switch (options.Mode) {
        case Display::None: m_Renderer = std::make_unique<NullRenderer>(); return true;
        case Display::Offscreen: m_Offscreen = OffscreenContext::Create(options.Size, error); break;
        case Display::Window: {
            WindowOptions w;
            w.Width = options.Size.Width;
            w.Height = options.Size.Height;
            m_Window = Window::Create(w, error);
            break;
        }
    }
    if (!m_Window && !m_Offscreen) return false;
    auto gl = GLRenderer::Create({}, error);
    if (!gl) return false;
    // Offscreen frames are drawn and saved at exactly the asked size, so a size the context
    // cannot draw is refused rather than shrunk.
    const PixelSize largest = gl->LargestFrame();
    if (m_Offscreen && (options.Size.Width > largest.Width || options.Size.Height > largest.Height)) {
        if (error)
            *error = "the size " + sizeText(options.Size) + " is more than this OpenGL can draw (at most " +
                     sizeText(largest) + ")";
        return false;
    }
    m_Renderer = std::move(gl);
    return true;
}

GameHost::~GameHost() {
    // The scene goes first, while every system its components talk to still exists.
    if (m_Runtime) m_Runtime->GetScene().DestroyAll();
    m_Render.reset();
    m_Canvas.reset();
    m_Audio.reset();
    m_Router.reset();
    m_Physics.reset();
    m_Input.reset();
    m_Runtime.reset();
    m_Renderer.reset();  // before its context
    m_Offscreen.reset();
    m_Window.reset();
}

const FrameStats& GameHost::Stats() const { return m_Render->Stats(); }

void GameHost::resize() {
    const PixelSize pixels = m_Window ? m_Window->DrawableSize() : m_Options.Size;
    m_Canvas->SetScreenSize({static_cast<float>(pixels.Width), static_cast<float>(pixels.Height)});
    if (m_SdlInput) {
        const PixelSize units = m_Window->WindowSize();
        m_SdlInput->SetScreenSize({static_cast<float>(units.Width), static_cast<float>(units.Height)},
                                  {static_cast<float>(pixels.Width), static_cast<float>(pixels.Height)});
    }
}

namespace {

/// How long a paused pump waits for an event: short enough that a stop signal still ends the
/// game at once, long enough that a paused game costs nothing. (A page never waits.)
[[maybe_unused]] constexpr int k_PausedWaitMs = 100;

}  // namespace

// Under X11 a minimised window is both unmapped (hidden) and minimised; some window managers
// only unmap it.
void GameHost::noteAway(const SDL_Event& e) {
    if (e.type == SDL_APP_WILLENTERBACKGROUND) m_Away.Background = true;
    if (e.type == SDL_APP_DIDENTERFOREGROUND) m_Away.Background = false;
    if (e.type != SDL_WINDOWEVENT) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: m_Away.Minimised = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: m_Away.Minimised = false; break;
        case SDL_WINDOWEVENT_HIDDEN: m_Away.Hidden = true; break;
        case SDL_WINDOWEVENT_SHOWN: m_Away.Hidden = false; break;
        default: break;
    }
}

bool GameHost::PumpEvents() {
    if (StopSignals::Received()) return false;
    if (!m_SdlInput) return true;
    bool open = true;
    auto handle = [&](const SDL_Event& e) {
        if (e.type == SDL_QUIT) open = false;
        noteAway(e);
        m_SdlInput->Handle(e);
    };
    const bool wasPaused = Paused();
    for (SDL_Event e; SDL_PollEvent(&e);) handle(e);
#ifndef __EMSCRIPTEN__  // a page must not block: the browser calls again when it shows the page
    if (SDL_Event e; Paused() && open && SDL_WaitEventTimeout(&e, k_PausedWaitMs)) handle(e);
#endif
    if (Paused() != wasPaused) setPaused(Paused());
    resize();
    return open && !StopSignals::Received();
}

void GameHost::setPaused(bool paused) {
    if (m_Audio) m_Audio->SetPaused(paused);
    if (!paused) m_Runtime->SkipElapsedTime();
    GetScene().SendApplicationPause(paused);
}

bool GameHost::Frame(double seconds) {
    if (Paused()) return false;
    const auto start = std::chrono::steady_clock::now();
    if (m_Window)
        m_Runtime->RunFrame();
    else
        m_Runtime->Step(seconds);
    NoteFrameTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return true;
}

namespace {

/// The level the preference store kept; High when it kept none, with an error line when it kept
/// something that is no level.
QualityLevel storedQuality() {
    PreferenceStore* store = PreferenceStore::Current();
    if (!store || !store->HasKey(GameHost::k_QualityKey)) return QualityLevel::High;
    if (const auto level = QualityFromNumber(store->GetInt(GameHost::k_QualityKey, -1))) return *level;
    Log::Error(fmt::format("The preference {} is no quality level (0 low, 1 medium, 2 high): drawing at high",
                           GameHost::k_QualityKey));
    return QualityLevel::High;
}

}  // namespace

void GameHost::startQuality() {
    if (m_Options.Quality || m_Options.Mode == Display::None) {
        m_Quality = m_Options.Quality.value_or(QualityLevel::High);
    } else {
        m_Quality = storedQuality();
        m_Governor.emplace(m_Quality);
    }
    m_Renderer->SetQuality(m_Quality);
}

void GameHost::NoteFrameTime(double seconds) {
    if (!m_Governor || !m_Governor->AddFrame(seconds)) return;
    m_Quality = m_Governor->Level();
    m_Renderer->SetQuality(m_Quality);
    Log::Info(fmt::format("Drawing quality lowered to {}: frames took more than {:.1f} ms", QualityName(m_Quality),
                          QualityGovernor::k_BudgetSeconds * 1000));
    if (PreferenceStore* store = PreferenceStore::Current()) store->SetInt(k_QualityKey, static_cast<int>(m_Quality));
}

bool GameHost::Screenshot(const std::filesystem::path& file, std::string* error) {
    Image image;
    if (!CaptureFrame(image, error)) return false;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    return WritePng(image, file.string(), error);
}

}  // namespace engine
