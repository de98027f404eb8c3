#pragma once
// AudioDevice: the audio output, and the frame system that owns the mixer audio sources play on.
//
// Device: opens the default output through SDL2 audio (SDL_AUDIODRIVER picks the driver; "dummy"
// in CI, which consumes sound in real time) at 48 kHz mono float, and SDL's thread pulls the mix.
// When no output can be opened, one warning line says so and the device runs as Silent.
// Silent: no output; every frame the mixer is advanced by the frame's unscaled time (virtual time
// on the headless runner's clock), so sounds still end when they would have. Nothing is mixed, so
// no clip is ever synthesised.
//
// While it lives the device's mixer is AudioMixer::Current().
#include <SDL.h>

#include "platform/audio/AudioMixer.h"
#include "platform/runtime/Runtime.h"

namespace engine {

enum class AudioOutput { Device, Silent };

class AudioDevice final : public FrameSystem {
public:
    explicit AudioDevice(AudioOutput output = AudioOutput::Device);
    ~AudioDevice() override;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    AudioMixer& Mixer() { return m_Mixer; }
    /// True while an SDL output pulls the mix.
    bool IsOpen() const { return m_Device != 0; }

    /// Stops and restarts the output's pull of the mix; the mixer keeps its place.
    void SetPaused(bool paused);

    void BeginFrame() override;

private:
    bool open();
    static void SDLCALL fill(void* device, Uint8* stream, int bytes);

    AudioMixer m_Mixer;
    SDL_AudioDeviceID m_Device = 0;
    double m_PendingFrames = 0;  // silent mode: output frames owed, fractions carried between frames
};

}  // namespace engine
