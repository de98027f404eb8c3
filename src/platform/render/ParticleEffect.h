#pragma once
// ParticleEffect: a CPU particle emitter (confetti, impact puffs, sparkles).
//
// The effect emits for Duration seconds (again and again when Looping): every burst once per
// cycle at its time, plus RatePerSecond continuously. Particles live in world space, fall with
// Gravity, slow down with Drag, take a start colour at random from StartColors and are tinted by
// ColorOverLife; their size goes from the start size to EndSize times it over their life.
//
// Time: with TimeMode GameTime or RealTime the effect steps itself every frame; with Manual its
// owner calls Step (for example once per physics step, so it slows down with the physics).
// Randomness comes from a generator of its own, seeded from the game's Random when it wakes.
#include <random>
#include <vector>

#include "platform/assets/Fields.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace engine {

enum class ParticleTime { GameTime, RealTime, Manual };
/// Puff: soft round blobs facing the camera. Confetti: small paper rectangles tumbling in 3D.
enum class ParticleStyle { Puff, Confetti };
/// Where particles start and which way they go: Point and Sphere emit in every direction, Cone
/// within ConeAngle of the object's +Y axis. Radius is the start offset from the centre.
enum class EmitterShape { Point, Sphere, Cone };

template <>
inline const std::vector<std::pair<ParticleTime, std::string_view>> EnumNames<ParticleTime>{
    {ParticleTime::GameTime, "GameTime"}, {ParticleTime::RealTime, "RealTime"}, {ParticleTime::Manual, "Manual"}};
template <>
inline const std::vector<std::pair<ParticleStyle, std::string_view>> EnumNames<ParticleStyle>{
    {ParticleStyle::Puff, "Puff"}, {ParticleStyle::Confetti, "Confetti"}};
template <>
inline const std::vector<std::pair<EmitterShape, std::string_view>> EnumNames<EmitterShape>{
    {EmitterShape::Point, "Point"}, {EmitterShape::Sphere, "Sphere"}, {EmitterShape::Cone, "Cone"}};

struct ParticleBurst {
    float Time = 0;  // seconds into the cycle
    int Count = 20;
    void Describe(Fields& f);
};

struct ColorKey {
    float Time = 0;  // 0 at birth, 1 at death
    Color Value;
    void Describe(Fields& f);
};

struct Particle {
    Vector3 Position;
    Vector3 Velocity;
    Vector3 SpinAxis;
    float Angle = 0;      // degrees about SpinAxis
    float SpinSpeed = 0;  // degrees per second
    float Age = 0;
    float Lifetime = 1;
    float StartSize = 0.1f;
    Color StartColor;
};

class ParticleEffect : public Component {
    DEFLECT_COMPONENT(ParticleEffect)
    using ListedAs = ParticleEffect;  // the render system reads the running ones every frame

    // ---- settings ----
    ParticleTime TimeMode = ParticleTime::GameTime;
    ParticleStyle Style = ParticleStyle::Puff;
    float Duration = 1;
    bool Looping = false;
    bool PlayOnAwake = false;
    float RatePerSecond = 0;
    std::vector<ParticleBurst> Bursts;
    int MaxParticles = 500;
    EmitterShape Shape = EmitterShape::Cone;
    float Radius = 0.05f;
    float ConeAngle = 25;       // degrees from the axis
    Vector2 Lifetime{1, 1.5f};  // seconds, [min, max]
    Vector2 Speed{2, 4};        // metres per second
    Vector2 Size{0.1f, 0.2f};   // metres
    float EndSize = 1;          // size multiplier at the end of life
    float Gravity = 1;          // times 9.81 m/s^2, downwards in world space
    float Drag = 0;             // share of speed lost per second, exponentially
    Vector2 SpinSpeed{0, 0};    // degrees per second, either way round
    std::vector<Color> StartColors;
    std::vector<ColorKey> ColorOverLife;

    // ---- control ----
    /// Starts emitting from the start of a cycle unless already emitting; live particles stay.
    void Play(bool withChildren = true);
    /// Stops emitting; live particles finish their lives.
    void Stop(bool withChildren = true);
    /// Clears the particles and starts emitting from time 0.
    void Restart(bool withChildren = true);
    /// Removes every live particle.
    void Clear(bool withChildren = true);
    bool IsEmitting() const { return m_Emitting; }
    /// Emitting or still showing particles.
    bool IsAlive() const { return m_Emitting || !m_Particles.empty(); }
    /// Advances emission and particles by `seconds` (negative values count as 0).
    void Step(float seconds, bool withChildren = false);

    const std::vector<Particle>& Particles() const { return m_Particles; }
    /// Colour of a particle now: its start colour tinted by ColorOverLife.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void Awake() override;
    void Update() override;
    void Describe(Fields& f) override;

private:
    template <class Action>
    void forEach(bool withChildren, Action action);
    void stepSelf(float seconds);
    void emitOver(float seconds);
    /// Emits `count` particles that have lived up to `age` seconds, births spread over `spread`.
    void emit(int count, float age, float spread);
    void advance(Particle& p, float seconds) const;
    float random(float lo, float hi);
    Vector3 randomUnitVector();

    std::vector<Particle> m_Particles;
    std::minstd_rand m_Random;
    float m_CycleTime = 0;     // seconds into the current emission cycle
    float m_RateCarry = 0;     // fractional particles owed by the continuous rate
    bool m_Emitting = false;
};

}  // namespace engine
