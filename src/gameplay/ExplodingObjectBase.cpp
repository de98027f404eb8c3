/*
 * Swaps an intact model for loose rigid bodies and throws them apart, repeatable after each reset.
 * The bodies and their rest positions live in two parallel lists, filled by recordPieces either
 * through SetRefs while authoring or in Awake when they arrive empty. Explode walks both lists by
 * index twice: first to put the pieces back, then, with the exploded model active again, to apply
 * the impulses.
 */
#include "gameplay/ExplodingObjectBase.h"

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(ExplodingObjectBase);

void ExplodingObjectBase::Describe(engine::Fields& f) {
    f("Model", Model)("ExplodedModel", ExplodedModel)("ExplodedModelPieces", ExplodedModelPieces)(
        "ExplodedModelPiecesPos", ExplodedModelPiecesPos)("ExplosionForceRange", ExplosionForceRange)(
        "ExplosionUpModifierRange", ExplosionUpModifierRange)("HorizontalForce", HorizontalForce)("Torque", Torque)(
        "ExplosionRadius", ExplosionRadius);
    engine::DescribeClip(f, "ExplosionSound", ExplosionSound);
}

void ExplodingObjectBase::SetRefs() {
    engine::Transform* model = engine::FindDeepChild(GetTransform(), k_ModelName);
    engine::Transform* exploded = engine::FindDeepChild(GetTransform(), k_ExplodedModelName);
    Model = model ? &model->GetGameObject() : nullptr;
    ExplodedModel = exploded ? &exploded->GetGameObject() : nullptr;
    recordPieces();
}

// Both lists are cleared before the null check, so a repeated call leaves no duplicates and a
// missing exploded model leaves them empty. A child without a body is given one, which keeps one
// entry per child in each list.
void ExplodingObjectBase::recordPieces() {
    ExplodedModelPieces.clear();
    ExplodedModelPiecesPos.clear();
    if (!ExplodedModel) return;
    for (engine::Transform* piece : ExplodedModel->GetTransform().Children()) {
        engine::GameObject& go = piece->GetGameObject();
        m_DummyPiece = go.GetComponent<engine::Rigidbody>();
        if (!m_DummyPiece) m_DummyPiece = &go.AddComponent<engine::Rigidbody>();
        ExplodedModelPieces.push_back(m_DummyPiece);
        // Kinematic bodies ignore forces and gravity, so a piece holds its place until Explode
        // releases it.
        m_DummyPiece->SetKinematic(true);
        ExplodedModelPiecesPos.push_back(piece->LocalPosition());
    }
}

void ExplodingObjectBase::Awake() {
    if (!Model || !ExplodedModel) return;
    Model->SetActive(true);
    ExplodedModel->SetActive(false);
    if (!ExplodedModelPieces.empty()) return;
    recordPieces();
    engine::Log::Error(Name() + "You should prebake the explosion lists");
}

void ExplodingObjectBase::Explode(engine::Vector3 ExplosionCenter) {
    if (!ExplodedModel) return;
    if (Model) Model->SetActive(false);
    // Out of the simulation while the pieces are put back, so each body joins again exactly at its
    // recorded place: a body still in flight would otherwise be pushed from where it was.
    ExplodedModel->SetActive(false);
    // The lists are separate authored fields and may differ in length. With 5 bodies and 4
    // positions, the fifth body is neither put back nor thrown.
    const std::size_t count = std::min(ExplodedModelPieces.size(), ExplodedModelPiecesPos.size());
    for (std::size_t i = 0; i < count; ++i) {
        engine::Rigidbody* piece = ExplodedModelPieces[i].Get();
        if (!piece) continue;
        piece->GetTransform().SetLocalPosition(ExplodedModelPiecesPos[i]);
        piece->GetTransform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
        piece->SetVelocity(engine::Math::k_Zero3);
        piece->SetAngularVelocity(engine::Math::k_Zero3);
        piece->SetKinematic(false);
    }
    // Every piece has been put back by now; zeroing velocities any later would wipe out impulses
    // already given.
    ExplodedModel->SetActive(true);

    using engine::Random;
    for (std::size_t i = 0; i < count; ++i) {
        m_DummyPiece = ExplodedModelPieces[i];
        if (!m_DummyPiece) continue;
        // Each live piece takes six draws, in the order force, lift, sideways and three for spin.
        // An empty entry takes none, so it shifts the values all later pieces get in a seeded run.
        const float force = Random::Range(ExplosionForceRange.x, ExplosionForceRange.y);
        const float up = Random::Range(ExplosionUpModifierRange.x, ExplosionUpModifierRange.y);
        m_DummyPiece->AddExplosionForce(force, ExplosionCenter, ExplosionRadius, up, engine::ForceMode::Impulse);
        m_DummyPiece->AddForce(engine::Math::k_Right * Random::Range(-HorizontalForce, HorizontalForce),
                               engine::ForceMode::Impulse);
        // One statement per draw: the order of the draws is part of a seeded run.
        const float r1 = Random::Range(-Torque, Torque);
        const float r2 = Random::Range(-Torque, Torque);
        const float r3 = Random::Range(-Torque, Torque);
        m_DummyPiece->AddTorque(engine::Math::k_Right * r1 + engine::Math::k_Up * r2 + engine::Math::k_Forward * r3,
                                engine::ForceMode::Impulse);
    }
}

void ExplodingObjectBase::ResetObject() {
    if (Model) Model->SetActive(true);
    if (ExplodedModel) ExplodedModel->SetActive(false);
}

}  // namespace TessalySDKSlim
