#pragma once
// AudioClip: a sound as mono PCM floats, and the game's built-in clips, synthesised in code.
//
// Built-in clips (AudioClips::Names()): "Click", "ImpactLow", "ImpactMid", "ImpactHigh", "Coin",
// "Pop", "Whoosh", "Success" and "MusicLoop" (a 9.6 s loop that repeats without a seam). Each is made
// on first use and kept; the same name always gives the same samples. Main thread only.
//
// Assets name clips by their built-in name: `"Clip": "Coin"`. A component lists such a field with
// DescribeClip(f, "Clip", m_Clip) in its Describe.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Fields;

struct AudioClip {
    std::string Name;
    /// Samples per second: 44100 or 48000.
    int SampleRate = 48000;
    /// Mono, within -1..1.
    std::vector<float> Samples;

    /// Seconds.
    double Length() const { return SampleRate > 0 ? static_cast<double>(Samples.size()) / SampleRate : 0.0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

namespace AudioClips {
/// The built-in clip with that name, or nullptr.
AudioClipPtr Find(std::string_view name);
const std::vector<std::string_view>& Names();
}  // namespace AudioClips

/// Lists a clip field for assets under `key`, as the clip's name. Reading an unknown name is an
/// error line naming the file and field, and the clip is kept; "" or null clears it.
Fields& DescribeClip(Fields& f, std::string_view key, AudioClipPtr& clip);

}  // namespace engine
