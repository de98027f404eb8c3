#pragma once
// ExplodingObjectBase: an object that bursts into pre-cut pieces.
//
// It holds an intact "Model" and an "Exploded Model" whose children are the pieces, each with a
// body and a recorded local position. Explode hides the model, puts every piece back at its place
// (no rotation, no velocity, no longer kinematic) and throws it with an explosion impulse, a
// sideways impulse and a spin, all drawn at random; ResetObject (also on disable) shows the intact
// model again. Every behaviour is virtual so a game object type can derive from it; the base never
// subscribes OnCoreLoop_Reset to anything.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"

namespace TessalySDKSlim {

class ExplodingObjectBase : public engine::Component {
    DEFLECT_COMPONENT(ExplodingObjectBase)
public:
    static constexpr std::string_view k_ModelName = "Model";
    static constexpr std::string_view k_ExplodedModelName = "Exploded Model";

    engine::Ref<engine::GameObject> Model;
    engine::Ref<engine::GameObject> ExplodedModel;
    /// One body per piece, in child order.
    std::vector<engine::Ref<engine::Rigidbody>> ExplodedModelPieces;
    /// Each piece's local position, same order.
    std::vector<engine::Vector3> ExplodedModelPiecesPos;
    /// Range (min, max) of the explosion impulse strength, newton seconds.
    engine::Vector2 ExplosionForceRange{0, 0};
    /// Range (min, max) of the explosion's upward modifier, metres.
    engine::Vector2 ExplosionUpModifierRange{0, 0};
    /// Bound of the extra sideways impulse along world right.
    float HorizontalForce = 0;
    /// Bound of each component of the spin impulse.
    float Torque = 0;
    /// Metres; the impulse falls to zero there.
    float ExplosionRadius = 0;
    /// Authored only; nothing plays it.
    engine::AudioClipPtr ExplosionSound;

    void Start() override {}
    /// Authoring: finds "Model" and "Exploded Model" beneath the object and records the pieces.
    virtual void SetRefs();
    /// Shows the intact model; records the pieces (with an error line) when the template did not.
    void Awake() override;
    void OnEnable() override {}
    void OnDisable() override { ResetObject(); }
    /// Bursts now, the explosion centred at a world point.
    virtual void Explode(engine::Vector3 ExplosionCenter);
    /// Intact model shown, pieces hidden (their bodies are left as they are).
    virtual void ResetObject();
    virtual void OnCoreLoop_Reset() { ResetObject(); }

    void Describe(engine::Fields& f) override;

private:
    void recordPieces();

    engine::Ref<engine::Rigidbody> m_DummyPiece;
};

}  // namespace TessalySDKSlim
