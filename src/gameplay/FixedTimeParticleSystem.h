#pragma once
// FixedTimeParticleSystem: drives a particle effect (and its child effects) by the physics step
// instead of the frame, so it moves in step with the simulation and slows down with bullet time.
// The effect itself should use ParticleTime::Manual, or it would also step itself every frame.
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Component.h"

namespace TessalySDKSlim {

class FixedTimeParticleSystem final : public engine::Component {
    DEFLECT_COMPONENT(FixedTimeParticleSystem)
public:
    engine::Ref<engine::ParticleEffect> ps;
    bool playing = false;

    /// Restarts the effect from time 0 with its children, and steps it from now on.
    void Play();
    /// Stops stepping it (live particles freeze where they are).
    void Stop() { playing = false; }

    void FixedUpdate() override;
    void Describe(engine::Fields& f) override;
};

}  // namespace TessalySDKSlim
