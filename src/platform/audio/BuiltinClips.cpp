// The built-in clips: small additive and noise synthesis at 48 kHz, each scaled to a set peak so
// that a few voices mix without clipping. A clip is synthesised the first time its samples are
// needed, which only a mixer with an open output does.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <map>

#include "platform/audio/AudioClip.h"

namespace engine {

namespace {

constexpr int k_Rate = 48000;
constexpr double k_TwoPi = 6.283185307179586;

/// White noise in -1..1 from a fixed seed, so a clip is the same on every run.
class Noise {
public:
    float Next() {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return static_cast<float>(m_State / 2147483647.5 - 1.0);
    }

private:
    std::uint32_t m_State = 0x9E3779B9u;
};

double noteFrequency(int midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

std::size_t framesOf(double seconds) { return static_cast<std::size_t>(seconds * k_Rate); }

void normalise(std::vector<float>& samples, float peak) {
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    if (loudest > 0)
        for (float& s : samples) s *= peak / loudest;
}

/// A pitched note: harmonic sine partials, a linear attack, an exponential decay and a linear
/// release over its last seconds. All times in seconds.
struct Tone {
    double Start = 0;
    double Frequency = 440;
    double Amplitude = 1;
    double Attack = 0.002;
    double Decay = 0.2;
    double Length = 0.5;
    double Release = 0.01;
    std::vector<double> Harmonics{1.0};  // amplitude of partial 1, 2, 3...
};

/// Adds the tone into `out`; with `wrap`, what runs past the end continues at the start (loops).
/// The partials turn as phasors and the decay shrinks by a factor per sample, so a note costs a
/// few multiplications per sample instead of a sine per partial and an exponential.
void addTone(std::vector<float>& out, const Tone& tone, bool wrap = false) {
    const auto n = static_cast<std::int64_t>(out.size());
    const auto first = static_cast<std::int64_t>(tone.Start * k_Rate);
    const auto count = static_cast<std::int64_t>(tone.Length * k_Rate);
    std::vector<std::complex<double>> partials(tone.Harmonics.size(), 1.0), turns;
    for (std::size_t h = 0; h < tone.Harmonics.size(); ++h)
        turns.push_back(std::polar(1.0, k_TwoPi * tone.Frequency * static_cast<double>(h + 1) / k_Rate));
    const double decayPerSample = std::exp(-1.0 / (tone.Decay * k_Rate));
    double decay = 0;  // exp(-(t - Attack) / Decay) once past the attack
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t at = first + i;
        if (at >= n && !wrap) break;
        at %= n;
        const double t = static_cast<double>(i) / k_Rate;
        double envelope = t / tone.Attack;
        if (t >= tone.Attack) {
            decay = decay == 0 ? std::exp(-(t - tone.Attack) / tone.Decay) : decay * decayPerSample;
            envelope = decay;
        }
        envelope *= std::min(1.0, (tone.Length - t) / tone.Release);
        double value = 0;
        for (std::size_t h = 0; h < partials.size(); ++h) {
            value += tone.Harmonics[h] * partials[h].imag();
            partials[h] *= turns[h];
        }
        out[static_cast<std::size_t>(at)] += static_cast<float>(tone.Amplitude * envelope * value);
    }
}

/// A short burst of noise, for the attack of clicks and hits; `smoothing` in 0..1 darkens it.
void addNoiseBurst(std::vector<float>& out, double amplitude, double decay, double smoothing) {
    Noise noise;
    double low = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / k_Rate;
        low += (1.0 - smoothing) * (noise.Next() - low);
        out[i] += static_cast<float>(amplitude * std::exp(-t / decay) * low);
    }
}

void click(std::vector<float>& s) {
    addTone(s, {.Frequency = 1800, .Attack = 0.0005, .Decay = 0.005, .Length = 0.04});
    addTone(s, {.Frequency = 900, .Amplitude = 0.5, .Attack = 0.0005, .Decay = 0.012, .Length = 0.04});
    addNoiseBurst(s, 0.3, 0.0015, 0.2);
    normalise(s, 0.6f);
}

/// A hit on a solid object: a sine that drops quickly to its pitch, an inharmonic overtone and a thud of noise.
void impact(std::vector<float>& s, double pitch) {
    const double length = static_cast<double>(s.size()) / k_Rate;
    double phase = 0, overtone = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / k_Rate;
        const double frequency = pitch * (1.0 + 1.2 * std::exp(-t / 0.025));
        phase += k_TwoPi * frequency / k_Rate;
        overtone += k_TwoPi * 2.3 * frequency / k_Rate;
        const double attack = std::min(1.0, t / 0.001);
        const double fadeOut = std::min(1.0, (length - t) / 0.02);
        s[i] = static_cast<float>(
            attack * fadeOut *
            (std::exp(-t / 0.11) * std::sin(phase) + 0.3 * std::exp(-t / 0.04) * std::sin(overtone)));
    }
    // Higher pitches get a brighter knock.
    addNoiseBurst(s, 0.5, 0.012, std::clamp(1.0 - pitch / 600.0, 0.3, 0.95));
    normalise(s, 0.8f);
}

void coin(std::vector<float>& s) {
    const std::vector<double> bell{1.0, 0.25, 0.1};
    addTone(s, {.Frequency = noteFrequency(83), .Decay = 0.2, .Length = 0.08, .Release = 0.01, .Harmonics = bell});
    addTone(s, {.Start = 0.075,
                .Frequency = noteFrequency(88),
                .Decay = 0.18,
                .Length = 0.47,
                .Release = 0.05,
                .Harmonics = bell});
    normalise(s, 0.55f);
}

/// A bubble: a sine sweeping up fast while it dies away.
void pop(std::vector<float>& s) {
    double phase = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / k_Rate;
        const double frequency = 350.0 * std::pow(1200.0 / 350.0, std::min(t / 0.045, 1.0));
        phase += k_TwoPi * frequency / k_Rate;
        const double envelope = std::min(1.0, t / 0.002) * std::exp(-t / 0.035);
        s[i] = static_cast<float>(envelope * std::sin(phase));
    }
    normalise(s, 0.6f);
}

/// Air rushing past: noise through a band-pass filter whose centre rises and falls.
void whoosh(std::vector<float>& s) {
    Noise noise;
    double low = 0, band = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(s.size());  // 0..1 through the clip
        const double swell = std::sin(3.141592653589793 * x);
        const double centre = 300.0 + 2200.0 * std::pow(swell, 1.5);
        const double f = 2.0 * std::sin(3.141592653589793 * centre / k_Rate);
        low += f * band;
        const double high = noise.Next() - low - 0.7 * band;
        band += f * high;
        s[i] = static_cast<float>(swell * swell * band);
    }
    normalise(s, 0.5f);
}

/// A rising major arpeggio that lands on a ringing chord.
void success(std::vector<float>& s) {
    const std::vector<double> warm{1.0, 0.35, 0.12};
    const int arpeggio[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i)
        addTone(s, {.Start = 0.11 * i,
                    .Frequency = noteFrequency(arpeggio[i]),
                    .Amplitude = 0.8,
                    .Decay = 0.25,
                    .Length = 0.5,
                    .Release = 0.1,
                    .Harmonics = warm});
    for (int note : {79, 84, 88})
        addTone(s, {.Start = 0.33,
                    .Frequency = noteFrequency(note),
                    .Amplitude = note == 84 ? 1.0 : 0.5,
                    .Decay = 0.5,
                    .Length = 1.05,
                    .Release = 0.3,
                    .Harmonics = warm});
    normalise(s, 0.6f);
}

/// Four bars at 100 beats a minute over C, Am, F, G: a soft pad, a plucked bass on beats 1 and 3
/// and an eighth-note arpeggio. Notes that ring past the end continue at the start, so it loops.
void musicLoop(std::vector<float>& s) {
    constexpr double k_Beat = 0.6;
    constexpr double k_Bar = 4 * k_Beat;
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int bass[4] = {48, 45, 41, 43};
    const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int bar = 0; bar < 4; ++bar) {
        const double start = bar * k_Bar;
        for (int note : chords[bar])
            addTone(s,
                    {.Start = start,
                     .Frequency = noteFrequency(note),
                     .Amplitude = 0.09,
                     .Attack = 0.4,
                     .Decay = 3.0,
                     .Length = k_Bar + 0.3,
                     .Release = 0.3,
                     .Harmonics = {1.0, 0.2}},
                    true);
        for (int beat : {0, 2})
            addTone(s,
                    {.Start = start + beat * k_Beat,
                     .Frequency = noteFrequency(bass[bar]),
                     .Amplitude = 0.3,
                     .Attack = 0.005,
                     .Decay = 0.3,
                     .Length = 0.55,
                     .Release = 0.05,
                     .Harmonics = {1.0, 0.5, 0.2}},
                    true);
        for (int step = 0; step < 8; ++step)
            addTone(s,
                    {.Start = start + step * k_Beat / 2,
                     .Frequency = noteFrequency(chords[bar][pattern[step]] + 12),
                     .Amplitude = 0.07,
                     .Attack = 0.003,
                     .Decay = 0.15,
                     .Length = k_Beat / 2,
                     .Release = 0.03,
                     .Harmonics = {1.0, 0.15}},
                    true);
    }
    normalise(s, 0.45f);
}

/// A clip's length and how to fill a silent buffer of that length with it.
struct Recipe {
    double Seconds;
    std::function<void(std::vector<float>&)> Fill;
};

const std::map<std::string_view, Recipe, std::less<>>& recipes() {
    static const std::map<std::string_view, Recipe, std::less<>> table{
        {"Click", {0.04, click}},
        {"ImpactLow", {0.4, [](std::vector<float>& s) { impact(s, 90); }}},
        {"ImpactMid", {0.4, [](std::vector<float>& s) { impact(s, 150); }}},
        {"ImpactHigh", {0.4, [](std::vector<float>& s) { impact(s, 240); }}},
        {"Coin", {0.55, coin}},
        {"Pop", {0.14, pop}},
        {"Whoosh", {0.5, whoosh}},
        {"Success", {1.4, success}},
        {"MusicLoop", {9.6, musicLoop}},  // four bars of 2.4 s
    };
    return table;
}

}  // namespace

AudioClipPtr AudioClips::Find(std::string_view name) {
    static std::map<std::string, AudioClipPtr, std::less<>> made;
    if (const auto it = made.find(name); it != made.end()) return it->second;
    const auto recipe = recipes().find(name);
    if (recipe == recipes().end()) return nullptr;
    const std::size_t frames = framesOf(recipe->second.Seconds);
    const auto& fill = recipe->second.Fill;
    auto clip = std::make_shared<const AudioClip>(std::string(name), k_Rate, frames, [frames, &fill] {
        std::vector<float> samples(frames, 0.0f);
        fill(samples);
        return samples;
    });
    made.emplace(clip->Name(), clip);
    return clip;
}

const std::vector<std::string_view>& AudioClips::Names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const auto& entry : recipes()) all.push_back(entry.first);
        return all;
    }();
    return names;
}

}  // namespace engine
