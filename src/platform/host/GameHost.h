#pragma once
// GameHost: one running game with every engine system wired together.
//
// Owns the Runtime and, in frame order: input (SDL or scripted), the pointer router (touches to the
// UI canvas, and every press also to the collider under it), physics, audio, and
// rendering (a window, an offscreen context or no drawing at all) with the UI canvas on top.
// The app runs it in a window or headless; scenario tests run it with scripted input and no drawing.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/QualityGovernor.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Runtime.h"

union SDL_Event;

namespace engine {

class AudioDevice;
class CanvasSystem;
class InputSource;
class InputSystem;
class OffscreenContext;
class PhysicsWorld;
class RenderSystem;
class ScriptedInput;
class SdlInputSource;
class Window;

enum class Display {
    None,       // nothing is drawn (tests, benchmarks)
    Offscreen,  // drawn with OpenGL into an offscreen context, for screenshots
    Window,     // a window on the desktop, real clock
};

struct HostOptions {
    Display Mode = Display::None;
    PixelSize Size{1080, 1920};  // screen pixels (window units for a window)
    bool Sound = false;          // mix sound: to the sound card in a window, silently otherwise
    bool ScriptedInput = false;  // touches from Scripted() also in a window (a player that plays by itself)
    /// Drawing quality: this level throughout, or none to start at the level the preference store
    /// kept and step down while drawn frames stay slow, keeping the new level for the next launch.
    std::optional<QualityLevel> Quality = QualityLevel::High;
};

class GameHost {
public:
    /// The preference store's key of the drawing quality (QualityLevel's number).
    static constexpr const char* k_QualityKey = "RenderQuality";

    /// nullptr with the reason when the display or its renderer cannot be made.
    static std::unique_ptr<GameHost> Create(const HostOptions& options, std::string* error);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    Runtime& GetRuntime() { return *m_Runtime; }
    Scene& GetScene() { return m_Runtime->GetScene(); }
    PhysicsWorld& Physics() { return *m_Physics; }
    CanvasSystem& Canvas() { return *m_Canvas; }
    /// The scripted input of a host without a window or asked for one; nullptr otherwise.
    ScriptedInput* Scripted() { return m_Scripted.get(); }
    /// Draw calls and triangles of the last frame.
    const FrameStats& Stats() const;

    /// Handles window events; false once the player closed the window or a stop signal came
    /// (StopSignals), which is the only way out without a window.
    /// Going to the background, or the window being minimised or hidden, pauses the game and
    /// coming back resumes it; both reach every running component as OnApplicationPause. While
    /// paused it waits a little for the next event, so a loop of pumps sleeps instead of spinning.
    bool PumpEvents();
    /// One frame: the real time since the last in a window, `seconds` on the virtual clock otherwise.
    /// False while paused: then nothing runs, no time passes and nothing is drawn.
    bool Frame(double seconds = 1.0 / 60.0);
    bool Paused() const { return m_Away.Any(); }
    QualityLevel Quality() const { return m_Quality; }
    /// Notes how long a drawn frame took (Frame does, for each). With adaptive quality, frames that
    /// stay slow lower the quality level and the preference store keeps it.
    void NoteFrameTime(double seconds);
    /// Writes the last frame as a PNG (needs a drawing display).
    bool Screenshot(const std::filesystem::path& file, std::string* error);
    /// The last frame's pixels (needs a drawing display).
    bool CaptureFrame(Image& out, std::string* error) { return m_Renderer->Capture(out, error); }

private:
    GameHost() = default;
    /// Why the player cannot see or play the game, each as its SDL events last said.
    struct Away {
        bool Background = false;  // the system sent the application away (a phone's app switch)
        bool Minimised = false;
        bool Hidden = false;  // unmapped: some window managers minimise only this way
        bool Any() const { return Background || Minimised || Hidden; }
    };

    bool openDisplay(const HostOptions& options, std::string* error);
    void resize();
    /// Notes what the event says about the game being away.
    void noteAway(const SDL_Event& e);
    void setPaused(bool paused);
    /// The fixed level, or the stored one with a governor to lower it.
    void startQuality();

    HostOptions m_Options;
    Away m_Away;
    QualityLevel m_Quality = QualityLevel::High;
    std::optional<QualityGovernor> m_Governor;  // with adaptive quality only
    std::unique_ptr<Window> m_Window;
    std::unique_ptr<OffscreenContext> m_Offscreen;
    std::unique_ptr<Renderer> m_Renderer;
    std::unique_ptr<Runtime> m_Runtime;
    std::unique_ptr<ScriptedInput> m_Scripted;
    std::unique_ptr<SdlInputSource> m_SdlInput;
    std::unique_ptr<InputSystem> m_Input;
    std::unique_ptr<FrameSystem> m_Router;
    std::unique_ptr<PhysicsWorld> m_Physics;
    std::unique_ptr<AudioDevice> m_Audio;
    std::unique_ptr<CanvasSystem> m_Canvas;
    std::unique_ptr<RenderSystem> m_Render;
};

}  // namespace engine
