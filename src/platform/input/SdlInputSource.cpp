/*
 * Translates SDL events into the engine's input events. Handle sorts each event by type, converts
 * its position with the current window and drawable sizes, and appends the result to a queue that
 * Drain hands over once per frame. Fingers go through a map from SDL's pair of ids to a small
 * number, which gains an entry on a down and loses it on an up or when the focus is lost. Resize
 * events update the sizes used by later conversions, so positions already queued keep the old
 * scale.
 */
#include "platform/input/SdlInputSource.h"

namespace engine {

using Kind = InputEvent::Kind;

namespace {

/// SDL's button numbers to ours (0 left, 1 right, 2 middle); -1 for the others.
int buttonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

SdlInputSource::SdlInputSource(SDL_Window* window) : m_Window(window) {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    readWindowSize();
}

void SdlInputSource::SetScreenSize(Vector2 windowUnits, Vector2 pixels) {
    m_WindowUnits = windowUnits;
    m_Pixels = pixels;
}

void SdlInputSource::readWindowSize() {
    if (!m_Window) return;
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(m_Window, &w, &h);
    SDL_GL_GetDrawableSize(m_Window, &pw, &ph);
    // A zero size keeps the previous one, since toScreen divides by the window units.
    if (w > 0 && h > 0 && pw > 0 && ph > 0) SetScreenSize({w, h}, {pw, ph});
}

Vector2 SdlInputSource::toScreen(float windowX, float windowY) const {
    // With a 540x960 window and a 1080x1920 drawable the scale is 2, so window point (100, 200)
    // becomes (200, 1520): y is scaled first, then subtracted from the pixel height to flip it.
    const Vector2 scale = m_Pixels / m_WindowUnits;
    return {windowX * scale.x, m_Pixels.y - windowY * scale.y};
}

void SdlInputSource::push(Kind kind, int id, Vector2 position, KeyCode key) {
    m_Queue.push_back({kind, id, key, position});
}

int SdlInputSource::fingerFor(SDL_TouchID touch, SDL_FingerID finger) {
    const auto key = std::make_pair(touch, finger);
    // A repeated down for a finger still in the map keeps its number.
    if (const auto it = m_Fingers.find(key); it != m_Fingers.end()) return it->second;
    auto taken = [this](int id) {
        for (const auto& entry : m_Fingers)
            if (entry.second == id) return true;
        return false;
    };
    // With fingers 0, 1 and 2 down, lifting 1 frees that number and the next finger gets 1, not 3.
    // Input matches touches by this number, so two fingers that are down must never share one.
    int id = 0;  // the smallest number no finger down now has
    while (taken(id)) ++id;
    m_Fingers.emplace(key, id);
    return id;
}

void SdlInputSource::handleFinger(const SDL_TouchFingerEvent& finger, Uint32 type) {
    // Finger coordinates are normalised to the window: 0..1 from the top-left corner.
    const Vector2 position = toScreen(finger.x * m_WindowUnits.x, finger.y * m_WindowUnits.y);
    const auto key = std::make_pair(finger.touchId, finger.fingerId);
    if (type == SDL_FINGERDOWN) {
        // Only a down may add a finger to the map; moves and ups just look it up.
        push(Kind::FingerDown, fingerFor(finger.touchId, finger.fingerId), position);
        return;
    }
    const auto it = m_Fingers.find(key);
    if (it == m_Fingers.end()) return;  // a finger that went down before we listened
    if (type == SDL_FINGERMOTION) {
        push(Kind::FingerMove, it->second, position);
    } else {
        // The number is read through the iterator, so the push has to come before the erase.
        push(Kind::FingerUp, it->second, position);
        m_Fingers.erase(it);
    }
}

void SdlInputSource::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: handleFinger(event.tfinger, event.type); break;
        case SDL_MOUSEMOTION:
            // SDL made this event from a touch, which already arrives as a finger event.
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            push(Kind::MouseMove, 0, toScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = buttonFromSdl(event.button.button);
            if (event.button.which == SDL_TOUCH_MOUSEID || button < 0) break;
            // Moving first puts the mouse where the click happened, even if no motion event came
            // before it.
            push(Kind::MouseMove, 0, toScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            push(event.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp, button);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = KeyFromSdl(event.key.keysym.sym);
            // Held keys repeat their down event; only the first one is a press.
            if (event.key.repeat || key == KeyCode::None) break;
            push(event.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, 0, {}, key);
            break;
        }
        case SDL_WINDOWEVENT: handleWindow(event.window); break;
        default: break;
    }
}

void SdlInputSource::handleWindow(const SDL_WindowEvent& window) {
    if (window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        const Vector2 size(window.data1, window.data2);
        // The event carries window units only, so with a window both sizes are read again; without
        // one, units and pixels are taken as equal.
        if (m_Window)
            readWindowSize();
        else
            SetScreenSize(size, size);
    } else if (window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // No up events follow while another window has the focus: let go of everything.
        push(Kind::ReleaseAll, 0);
        // Later moves and ups of these fingers find no entry and are dropped, so a finger held
        // through the focus change stays silent until it goes down again. The numbers are free for
        // reuse at once.
        m_Fingers.clear();
    }
}

void SdlInputSource::Drain(std::vector<InputEvent>& out) {
    out.insert(out.end(), m_Queue.begin(), m_Queue.end());
    m_Queue.clear();
}

KeyCode SdlInputSource::KeyFromSdl(SDL_Keycode symbol) {
    // SDL's letter symbols are consecutive, and the sum needs KeyCode's letters to be so too:
    // SDLK_c is 2 past SDLK_a and gives A + 2. The digit and function key ranges below rest on the
    // same rule.
    if (symbol >= SDLK_a && symbol <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (symbol - SDLK_a));
    if (symbol >= SDLK_0 && symbol <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (symbol - SDLK_0));
    if (symbol >= SDLK_F1 && symbol <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (symbol - SDLK_F1));
    switch (symbol) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        // Handle drops keys that map to None, so a new key needs a case here before it can reach
        // Input.
        default: return KeyCode::None;
    }
}

}  // namespace engine
