/*
 * Simulates particles on the CPU. Update or Step passes a time span to stepSelf, which cuts it
 * into short sub-steps; each one ages the live particles, drops the dead ones, then lets emitOver
 * create the new ones. The cycle clock, the rate carry and the emitting flag persist between
 * steps, so emission does not depend on how the time was cut. ColorOf and SizeOf derive a
 * particle's look from its age on demand and change nothing.
 */
#include "platform/render/ParticleEffect.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/assets/FieldCodecs.h"
#include "platform/random/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/assets/Registry.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(ParticleEffect);

namespace {
constexpr float k_Gravity = 9.81f;
constexpr float k_MaxSubStep = 1.0f / 30.0f;  // keeps drag and gravity smooth under long frames
constexpr float k_MinDuration = 1e-3f;
}  // namespace

void ParticleEffect::Describe(Fields& f) {
    f("TimeMode", TimeMode)("Style", Style)("Duration", Duration)("Looping", Looping)("PlayOnAwake", PlayOnAwake)(
        "RatePerSecond", RatePerSecond)("Bursts", Bursts)("MaxParticles", MaxParticles)("Shape", Shape)(
        "Radius", Radius)("ConeAngle", ConeAngle)("Lifetime", Lifetime)("Speed", Speed)("Size", Size)(
        "EndSize", EndSize)("Gravity", Gravity)("Drag", Drag)("SpinSpeed", SpinSpeed)("StartColors", StartColors)(
        "ColorOverLife", ColorOverLife);
}

template <class Action>
void ParticleEffect::forEach(bool withChildren, Action action) {
    if (!withChildren) return action(*this);
    for (ParticleEffect* e : GetGameObject().GetComponentsInChildren<ParticleEffect>(true)) action(*e);
}

void ParticleEffect::Awake() {
    // Each effect has its own generator, so after this one draw its particles take nothing more
    // from the game's random sequence.
    m_Random.seed(static_cast<std::minstd_rand::result_type>(Random::Range(1, INT_MAX)));
    // Starts this effect alone: effects beneath it follow their own PlayOnAwake.
    if (PlayOnAwake) Play(false);
}

// Manual matches neither branch. Step does not look at TimeMode, so calling it on a self-timed
// effect adds to the time that Update already gives.
void ParticleEffect::Update() {
    if (TimeMode == ParticleTime::GameTime) stepSelf(Time::DeltaTime());
    if (TimeMode == ParticleTime::RealTime) stepSelf(Time::UnscaledDeltaTime());
}

void ParticleEffect::Play(bool withChildren) {
    forEach(withChildren, [](ParticleEffect& e) {
        if (e.m_Emitting) return;
        e.m_Emitting = true;
        e.m_CycleTime = 0;
        e.m_RateCarry = 0;
    });
}

void ParticleEffect::Stop(bool withChildren) {
    forEach(withChildren, [](ParticleEffect& e) { e.m_Emitting = false; });
}

void ParticleEffect::Clear(bool withChildren) {
    forEach(withChildren, [](ParticleEffect& e) { e.m_Particles.clear(); });
}

void ParticleEffect::Restart(bool withChildren) {
    forEach(withChildren, [](ParticleEffect& e) {
        e.m_Particles.clear();
        // Play returns early while emitting, so the flag must drop first or the cycle clock and
        // the carry would not be reset. Play gets false because forEach already visits the
        // children.
        e.m_Emitting = false;
        e.Play(false);
    });
}

void ParticleEffect::Step(float seconds, bool withChildren) {
    forEach(withChildren, [seconds](ParticleEffect& e) { e.stepSelf(seconds); });
}

void ParticleEffect::stepSelf(float seconds) {
    if (!(seconds > 0)) return;
    while (seconds > 0) {
        const float h = std::min(seconds, k_MaxSubStep);
        // Live particles move before emitOver runs because emit already advances its newborns to
        // the end of the sub-step; the reverse order would age them twice. A step of 0.05 s runs
        // as about 0.033 s and then 0.017 s.
        for (Particle& p : m_Particles) advance(p, h);
        std::erase_if(m_Particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
        emitOver(h);
        seconds -= h;
    }
}

void ParticleEffect::emitOver(float seconds) {
    // The minimum keeps the loop below moving: with a duration of 0 a looping effect would take
    // spans of 0 and never use up its seconds.
    const float duration = std::max(Duration, k_MinDuration);
    while (seconds > 0 && m_Emitting) {
        const float from = m_CycleTime;
        // A span ends at the cycle's end at the latest, so time left over in a looping effect goes
        // into the next cycle, including that cycle's bursts at time 0. Bursts count from the
        // span's start up to but not including its end, so one on a boundary fires once, and one
        // timed at Duration does not fire.
        const float span = std::min(seconds, duration - from);
        const float to = from + span;
        // Particles born during the span have already lived until its end.
        for (const ParticleBurst& b : Bursts)
            if (b.Time >= from && b.Time < to) emit(b.Count, to - b.Time, 0);
        // At 50 per second a span of 1/30 s owes 1.67 particles: one is born and 0.67 is carried.
        // The next span owes 2.33, so two are born.
        const float owed = RatePerSecond * span + m_RateCarry;
        const int count = static_cast<int>(std::floor(owed));
        m_RateCarry = owed - static_cast<float>(count);
        emit(count, span, span);
        seconds -= span;
        m_CycleTime = to;
        if (m_CycleTime >= duration) {
            m_CycleTime = 0;
            // Without Looping this ends the loop too, and the remaining seconds emit nothing.
            m_Emitting = Looping;
        }
    }
}

void ParticleEffect::emit(int count, float age, float spread) {
    const Transform& t = GetTransform();
    const Vector3 origin = t.Position();
    const Quaternion rotation = t.Rotation();
    // Births beyond MaxParticles are dropped, not postponed: the carry has already been reduced by
    // the full count.
    for (int i = 0; i < count && static_cast<int>(m_Particles.size()) < MaxParticles; ++i) {
        Vector3 direction{0, 1, 0}, offset{0, 0, 0};
        switch (Shape) {
            case EmitterShape::Point: direction = randomUnitVector(); break;
            case EmitterShape::Sphere:
                direction = randomUnitVector();
                // The offset lies along the direction of travel, so with a positive speed
                // particles fly straight out from the centre.
                offset = direction * Radius * random(0, 1);
                break;
            case EmitterShape::Cone: {
                // Drawing the cosine evenly, rather than the angle, spreads directions evenly over
                // the cone's cap instead of crowding them at the axis. For 25 degrees it lies
                // between about 0.906 and 1.
                const float cosMax = std::cos(std::clamp(ConeAngle, 0.0f, 180.0f) * Math::k_Deg2Rad);
                const float cosTheta = random(cosMax, 1);
                const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
                const float phi = random(0, 2 * 3.14159265f);
                direction = rotation * Vector3{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
                // The square root spreads starts evenly over the disc. The shared phi makes
                // particles lean towards the side they start on.
                const float r = Radius * std::sqrt(random(0, 1));
                offset = rotation * Vector3{r * std::cos(phi), 0, r * std::sin(phi)};
                break;
            }
        }
        Particle p;
        p.Position = origin + offset;
        p.Velocity = direction * random(Speed.x, Speed.y);
        p.SpinAxis = randomUnitVector();
        p.Angle = random(0, 360);
        p.SpinSpeed = random(SpinSpeed.x, SpinSpeed.y) * (random(0, 1) < 0.5f ? -1.0f : 1.0f);
        // A lifetime above zero keeps the Age / Lifetime divisions in ColorOf and SizeOf valid.
        p.Lifetime = std::max(1e-3f, random(Lifetime.x, Lifetime.y));
        p.StartSize = random(Size.x, Size.y);
        // The factor 0.9999 keeps the index in range even if the draw returns 1: with four
        // colours, 3.9996 becomes 3.
        p.StartColor = StartColors.empty()
                           ? Color{}
                           : StartColors[static_cast<std::size_t>(random(0, 1) * 0.9999f * static_cast<float>(StartColors.size()))];
        // Spread births evenly over the span so a steady rate does not come out in clumps.
        const float lived = spread > 0 ? age - spread * (static_cast<float>(i) + 0.5f) / static_cast<float>(count) : age;
        // Two births over a span of 0.03 s have lived 0.0225 s and 0.0075 s. Any that would
        // already be dead are not stored.
        advance(p, std::max(0.0f, lived));
        if (p.Age < p.Lifetime) m_Particles.push_back(p);
    }
}

void ParticleEffect::advance(Particle& p, float seconds) const {
    p.Velocity.y -= Gravity * k_Gravity * seconds;
    // The exponential makes drag independent of the step length: two half steps slow a particle as
    // much as one whole step. Negative Drag counts as 0.
    p.Velocity *= std::exp(-std::max(0.0f, Drag) * seconds);
    p.Position += p.Velocity * seconds;
    p.Angle += p.SpinSpeed * seconds;
    p.Age += seconds;
}

Color ParticleEffect::ColorOf(const Particle& p) const {
    Color tint;
    // Keys must be in ascending Time. Before the first key and after the last, that key's colour
    // holds. With keys at 0, 0.5 and 1, t = 0.75 blends the last two half and half. Keys with
    // equal times cannot divide by zero, since blending needs t strictly between them.
    if (!ColorOverLife.empty()) {
        const float t = Math::Clamp01(p.Age / p.Lifetime);
        tint = ColorOverLife.front().Value;
        for (std::size_t i = 1; i < ColorOverLife.size(); ++i) {
            const ColorKey& a = ColorOverLife[i - 1];
            const ColorKey& b = ColorOverLife[i];
            if (t >= b.Time) {
                tint = b.Value;
                continue;
            }
            if (t > a.Time) tint = Color::Lerp(a.Value, b.Value, (t - a.Time) / (b.Time - a.Time));
            break;
        }
    }
    const Color& s = p.StartColor;
    return {s.r * tint.r, s.g * tint.g, s.b * tint.b, s.a * tint.a};
}

float ParticleEffect::SizeOf(const Particle& p) const {
    const float t = Math::Clamp01(p.Age / p.Lifetime);
    // Halfway through life eased is already 0.75, so with EndSize 3 a particle of 0.1 measures
    // 0.25.
    const float eased = 1 - (1 - t) * (1 - t);  // most of the change early, as puffs spread
    return p.StartSize * Math::Lerp(1, EndSize, eased);
}

float ParticleEffect::random(float lo, float hi) {
    // Lets a range authored as [max, min] work, since the distribution requires lo <= hi.
    if (hi < lo) std::swap(lo, hi);
    return std::uniform_real_distribution<float>(lo, hi)(m_Random);
}

Vector3 ParticleEffect::randomUnitVector() {
    // Even heights with even angles cover the sphere evenly, because slices of equal height have
    // equal area.
    const float z = random(-1, 1);
    const float phi = random(0, 2 * 3.14159265f);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(phi), z, r * std::sin(phi)};
}

void ParticleBurst::Describe(Fields& f) { f("Time", Time)("Count", Count); }

// The member Value goes by the field name "Color".
void ColorKey::Describe(Fields& f) { f("Time", Time)("Color", Value); }

}  // namespace engine
