/*
 * Holds a clip's samples from the start, or makes them on the first Samples call. Both ways share
 * one once_flag, and the frame count is fixed at construction. DescribeClip turns a clip into its
 * name for assets, and a name back into a clip through AudioClips::Find.
 */
#include "platform/audio/AudioClip.h"

#include "platform/assets/Fields.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : m_Name(std::move(name)), m_SampleRate(sampleRate), m_Frames(samples.size()), m_Samples(std::move(samples)),
      m_Ready(true) {
    // Spends the flag, so Samples never calls the empty m_Synthesise, which would throw.
    std::call_once(m_Once, [] {});
}

AudioClip::AudioClip(std::string name, int sampleRate, std::size_t frames, Synthesiser synthesise)
    : m_Name(std::move(name)), m_SampleRate(sampleRate), m_Frames(frames), m_Synthesise(std::move(synthesise)) {}

const std::vector<float>& AudioClip::Samples() const {
    std::call_once(m_Once, [this] {
        m_Samples = m_Synthesise();
        m_Samples.resize(m_Frames, 0.0f);
        m_Synthesise = nullptr;
        m_Ready.store(true, std::memory_order_release);
    });
    return m_Samples;
}

Fields& DescribeClip(Fields& f, std::string_view key, AudioClipPtr& clip) {
    const std::string before = clip ? clip->Name() : std::string();
    std::string name = before;
    f(key, name);
    // An unchanged name keeps the pointer, so a clip that Find doesn't know survives a read.
    if (f.GetMode() != Fields::Mode::Read || name == before) return f;
    if (name.empty())
        clip = nullptr;
    else if (AudioClipPtr found = AudioClips::Find(name))
        clip = std::move(found);
    else
        f.Error(key, "no audio clip named '" + name + "'");
    return f;
}

}  // namespace engine
