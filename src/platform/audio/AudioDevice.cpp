/*
 * Keeps one mixer moving by one of two paths: SDL's thread calls fill, which mixes into the output
 * buffer, or, with no device open, BeginFrame advances the voices by the frame's time. The
 * constructor picks the path and publishes the mixer as current; the destructor stops the callback
 * before the mixer is destroyed.
 */
#include "platform/audio/AudioDevice.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace engine {

AudioDevice::AudioDevice(AudioOutput output) {
    if (output == AudioOutput::Device && !open())
        Log::Warning(std::string("Audio: no output device could be opened (") + SDL_GetError() +
                     "); the game runs silent");
    AudioMixer::SetCurrent(&m_Mixer);
}

AudioDevice::~AudioDevice() {
    if (m_Device) {
        SDL_CloseAudioDevice(m_Device);  // waits for a running callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (AudioMixer::Current() == &m_Mixer) AudioMixer::SetCurrent(nullptr);
}

bool AudioDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = m_Mixer.SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &AudioDevice::fill;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the hardware takes, so the mix stays 48 kHz mono.
    SDL_AudioSpec have{};
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_Device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Set before the device, which SDL opens paused, starts pulling, so that Play has samples made
    // ahead of any Mix.
    m_Mixer.SetFeedsOutput(true);
    SDL_PauseAudioDevice(m_Device, 0);
    return true;
}

void SDLCALL AudioDevice::fill(void* device, Uint8* stream, int bytes) {
    auto* self = static_cast<AudioDevice*>(device);
    self->m_Mixer.Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void AudioDevice::SetPaused(bool paused) {
    if (IsOpen()) SDL_PauseAudioDevice(m_Device, paused ? 1 : 0);
}

void AudioDevice::BeginFrame() {
    if (IsOpen()) return;
    m_PendingFrames += static_cast<double>(Time::UnscaledDeltaTime()) * m_Mixer.SampleRate();
    const auto frames = static_cast<int>(m_PendingFrames);
    if (frames <= 0) return;
    // Keeps the fraction: 0.0167 s at 48000 Hz is 801.6 frames, so 801 advance now and 0.6 waits
    // for the next frame.
    m_PendingFrames -= frames;
    m_Mixer.Advance(frames);
}

}  // namespace engine
