#pragma once
// Haptics: the device's vibration motor, as the game asks for it.
//
// The kinds are numbered as phone haptics libraries number them. The game talks to the one library
// installed as current; without one, requests go nowhere.
//   DesktopHaptics     one information log line per request, and a rumble on the first connected
//                      game controller (SDL2); no controller, no rumble. In the browser build the
//                      phone vibrates too, where the browser has the vibration call.
//   RecordingHaptics   keeps the requests in memory, for tests.
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

struct _SDL_GameController;  // SDL's game controller, kept out of this header

namespace engine {

enum class HapticType : int {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    None = 7,
};

/// "Selection", "Success", ... "HeavyImpact", "None"; values outside the enumeration give "Unknown".
std::string_view ToText(HapticType type);

class HapticsLibrary {
public:
    virtual ~HapticsLibrary() = default;

    /// One of the seven effects (Selection to HeavyImpact).
    virtual void Play(HapticType type) = 0;
    /// The plain default vibration.
    virtual void Vibrate() = 0;
    /// The entry with the iOS options: fall back to the default vibration where the device has no
    /// haptic engine, and allow vibration on devices too old for haptics.
    virtual void PlayWithOptions(HapticType type, bool defaultToRegularVibrate, bool allowVibrationOnLegacyDevices) = 0;
    /// Prepares and releases the iOS haptic engines.
    virtual void PrepareEngines() = 0;
    virtual void ReleaseEngines() = 0;

    /// The library the game asks; not owned, null when none is installed.
    static HapticsLibrary* Current();
    static void SetCurrent(HapticsLibrary* library);
};

/// The desktop library: a log line "Haptics: <request>" per request and a controller rumble.
class DesktopHaptics final : public HapticsLibrary {
public:
    /// Starts SDL's game controller subsystem (an error line if it cannot; requests are then only logged).
    DesktopHaptics();
    ~DesktopHaptics() override;
    DesktopHaptics(const DesktopHaptics&) = delete;
    DesktopHaptics& operator=(const DesktopHaptics&) = delete;

    void Play(HapticType type) override;
    void Vibrate() override;
    void PlayWithOptions(HapticType type, bool defaultToRegularVibrate, bool allowVibrationOnLegacyDevices) override;
    void PrepareEngines() override;
    void ReleaseEngines() override;

private:
    /// Low and high frequency motor strengths (0..1) and the length in milliseconds.
    struct Rumble {
        float Low;
        float High;
        int Milliseconds;
    };
    static Rumble rumbleFor(HapticType type);
    void request(std::string_view what, const Rumble* rumble);
    /// The first attached game controller, opened on demand; null when none is connected.
    ::_SDL_GameController* controller();

    ::_SDL_GameController* m_Controller = nullptr;
    bool m_Started = false;
};

/// Test stand-in: every request as a text ("MediumImpact", "Vibrate", "PrepareEngines",
/// "PlayWithOptions Success false true"), in order.
class RecordingHaptics final : public HapticsLibrary {
public:
    void Play(HapticType type) override;
    void Vibrate() override;
    void PlayWithOptions(HapticType type, bool defaultToRegularVibrate, bool allowVibrationOnLegacyDevices) override;
    void PrepareEngines() override;
    void ReleaseEngines() override;

    const std::vector<std::string>& Requests() const { return m_Requests; }
    void Clear() { m_Requests.clear(); }

private:
    std::vector<std::string> m_Requests;
};

}  // namespace engine
