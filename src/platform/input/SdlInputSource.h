#pragma once
// SdlInputSource: input from SDL2 events, which the app pumps and hands over one by one:
//
//     SdlInputSource input(window);          // before the first event is pumped
//     InputSystem inputSystem(input);
//     runtime.AddSystem(inputSystem);
//     ...every frame:
//     for (SDL_Event e; SDL_PollEvent(&e);) { input.Handle(e); /* quit, window events... */ }
//     runtime.RunFrame();                    // BeginFrame drains what Handle gathered
//
// Touches come from finger events only, each finger keyed by (touchId, fingerId). The source turns
// SDL's mouse-as-finger events on (SDL_HINT_MOUSE_TOUCH_EVENTS), so on desktop the mouse is a finger
// too, and it drops the mouse events SDL makes up from real fingers (which == SDL_TOUCH_MOUSEID):
// otherwise one tap would count twice. The mouse state therefore follows the real mouse only.
//
// Coordinates: SDL's window units with a top-left origin become screen pixels (the drawable size)
// with a bottom-left origin and y up.
#include <SDL.h>

#include <map>
#include <utility>

#include "platform/input/InputSource.h"

namespace engine {

class SdlInputSource final : public InputSource {
public:
    /// Reads the screen size from `window`, now and when it is resized. Without a window, the size is
    /// what SetScreenSize or the last resize event said.
    explicit SdlInputSource(SDL_Window* window = nullptr);

    /// Takes one pumped event; events that are not input are ignored.
    void Handle(const SDL_Event& event);
    /// Window size in SDL's window units and drawable size in pixels (they differ on high-DPI screens).
    void SetScreenSize(Vector2 windowUnits, Vector2 pixels);

    void Drain(std::vector<InputEvent>& out) override;
    Vector2 ScreenSize() const override { return m_Pixels; }

    /// The key for an SDL key symbol, None for keys the game does not use.
    static KeyCode KeyFromSdl(SDL_Keycode symbol);

private:
    void readWindowSize();
    /// Window units, top-left origin, to screen pixels, bottom-left origin.
    Vector2 toScreen(float windowX, float windowY) const;
    void handleFinger(const SDL_TouchFingerEvent& finger, Uint32 type);
    void handleWindow(const SDL_WindowEvent& window);
    int fingerFor(SDL_TouchID touch, SDL_FingerID finger);
    void push(InputEvent::Kind kind, int id, Vector2 position = {}, KeyCode key = KeyCode::None);

    SDL_Window* m_Window;
    Vector2 m_WindowUnits{1080, 1920};
    Vector2 m_Pixels{1080, 1920};
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> m_Fingers;
    std::vector<InputEvent> m_Queue;
};

}  // namespace engine
