/*
 * Turns each haptic request into a log line and, for the desktop library, a rumble on a game
 * controller. Play, Vibrate and PlayWithOptions take their motor strengths from rumbleFor and hand
 * them to request, which logs first and then asks controller for a pad. The recording library
 * appends the request's text to a list instead. Callers reach whichever library is installed
 * through one unlocked global pointer.
 */
#include "platform/haptics/Haptics.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/log/Log.h"

namespace engine {

namespace {
// Not owned: SetCurrent deletes nothing, so whoever installs a library must replace or clear it
// here before destroying it, or Current returns a dangling pointer.
HapticsLibrary* s_Current = nullptr;

#ifdef __EMSCRIPTEN__
// The phone's motor, where the browser has the vibration call; browsers refuse it (with an error
// line) until the player has touched the page.
EM_JS(void, vibrate, (int milliseconds), {
    if (navigator.vibrate && (!navigator.userActivation || navigator.userActivation.hasBeenActive))
        navigator.vibrate(milliseconds);
});
#endif

std::string boolText(bool value) { return value ? "true" : "false"; }
}  // namespace

HapticsLibrary* HapticsLibrary::Current() { return s_Current; }
void HapticsLibrary::SetCurrent(HapticsLibrary* library) { s_Current = library; }

std::string_view ToText(HapticType type) {
    switch (type) {
        case HapticType::Selection: return "Selection";
        case HapticType::Success: return "Success";
        case HapticType::Warning: return "Warning";
        case HapticType::Failure: return "Failure";
        case HapticType::LightImpact: return "LightImpact";
        case HapticType::MediumImpact: return "MediumImpact";
        case HapticType::HeavyImpact: return "HeavyImpact";
        case HapticType::None: return "None";
    }
    // Reached only by a number cast to the enumeration from outside its range.
    return "Unknown";
}

// ---- DesktopHaptics ----

DesktopHaptics::DesktopHaptics() {
    // SDL counts subsystem starts, so m_Started records whether the destructor owes a matching
    // quit.
    m_Started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!m_Started) Log::Error(std::string("Haptics: no game controller support: ") + SDL_GetError());
}

DesktopHaptics::~DesktopHaptics() {
    // The pad is closed first, while the subsystem it was opened from still runs.
    if (m_Controller) SDL_GameControllerClose(m_Controller);
    if (m_Started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Notifications are longer and stronger than impacts; each kind feels distinct on a two-motor pad.
DesktopHaptics::Rumble DesktopHaptics::rumbleFor(HapticType type) {
    switch (type) {
        case HapticType::Selection: return {0.0f, 0.25f, 30};
        case HapticType::Success: return {0.3f, 0.7f, 120};
        case HapticType::Warning: return {0.6f, 0.4f, 150};
        case HapticType::Failure: return {0.9f, 0.3f, 250};
        case HapticType::LightImpact: return {0.15f, 0.35f, 40};
        case HapticType::MediumImpact: return {0.4f, 0.5f, 50};
        case HapticType::HeavyImpact: return {0.8f, 0.8f, 70};
        case HapticType::None: break;
    }
    // None and values outside the enumeration end up here; Vibrate passes None to get it.
    return {0.5f, 0.5f, 400};  // the default vibration
}

void DesktopHaptics::Play(HapticType type) {
    const Rumble rumble = rumbleFor(type);
    request(ToText(type), &rumble);
}

void DesktopHaptics::Vibrate() {
    const Rumble rumble = rumbleFor(HapticType::None);
    request("Vibrate", &rumble);
}

void DesktopHaptics::PlayWithOptions(HapticType type, bool defaultToRegularVibrate,
                                     bool allowVibrationOnLegacyDevices) {
    // The two flags only reach the log text. None is logged without a rumble, although rumbleFor
    // would return the default one for it.
    const Rumble rumble = rumbleFor(type);
    request(std::string(ToText(type)) + " (defaultToRegularVibrate " + boolText(defaultToRegularVibrate) +
                ", allowVibrationOnLegacyDevices " + boolText(allowVibrationOnLegacyDevices) + ")",
            type == HapticType::None ? nullptr : &rumble);
}

void DesktopHaptics::PrepareEngines() { request("PrepareEngines", nullptr); }
void DesktopHaptics::ReleaseEngines() { request("ReleaseEngines", nullptr); }

void DesktopHaptics::request(std::string_view what, const Rumble* rumble) {
    Log::Info("Haptics: " + std::string(what));
    if (!rumble) return;
#ifdef __EMSCRIPTEN__
    // The browser call takes only a length, so both strengths are dropped; it runs whether or not
    // a pad is connected.
    vibrate(rumble->Milliseconds);
#endif
    if (SDL_GameController* pad = controller()) {
        // Scales 0..1 to SDL's 16-bit range and truncates: 0.25 gives 16383, 1.0 gives 65535. A
        // strength above 1 would not fit.
        const auto strength = [](float f) { return static_cast<Uint16>(f * 0xFFFF); };
        // A new rumble replaces one still running on the pad.
        SDL_GameControllerRumble(pad, strength(rumble->Low), strength(rumble->High),
                                 static_cast<Uint32>(rumble->Milliseconds));
    }
}

SDL_GameController* DesktopHaptics::controller() {
    if (!m_Started) return nullptr;
    if (m_Controller && SDL_GameControllerGetAttached(m_Controller)) return m_Controller;
    // An unplugged pad's handle stays allocated until closed, so it is released before looking for
    // another.
    if (m_Controller) {
        SDL_GameControllerClose(m_Controller);
        m_Controller = nullptr;
    }
    // A pad that fails to open leaves m_Controller null and the search moves on; with none found,
    // the next request searches again.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i) && (m_Controller = SDL_GameControllerOpen(i))) break;
    return m_Controller;
}

// ---- RecordingHaptics ----

void RecordingHaptics::Play(HapticType type) { m_Requests.emplace_back(ToText(type)); }
void RecordingHaptics::Vibrate() { m_Requests.emplace_back("Vibrate"); }
void RecordingHaptics::PlayWithOptions(HapticType type, bool defaultToRegularVibrate,
                                       bool allowVibrationOnLegacyDevices) {
    m_Requests.push_back("PlayWithOptions " + std::string(ToText(type)) + " " + boolText(defaultToRegularVibrate) +
                         " " + boolText(allowVibrationOnLegacyDevices));
}
void RecordingHaptics::PrepareEngines() { m_Requests.emplace_back("PrepareEngines"); }
void RecordingHaptics::ReleaseEngines() { m_Requests.emplace_back("ReleaseEngines"); }

}  // namespace engine
