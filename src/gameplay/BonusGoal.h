#pragma once
// BonusGoal: a bonus basket that counts, every physics step until IsDone, the balls inside an
// axis-aligned box centred on its basket mesh. Nothing in the game reads the count yet.
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Component.h"

class BonusGoal final : public engine::Component {
    DEFLECT_COMPONENT(BonusGoal)
public:
    engine::Ref<engine::ParticleEffect> m_Confetti;
    /// The box is centred on this renderer's world position.
    engine::Ref<engine::MeshRenderer> m_Basket;
    /// Full size of the detection box, in metres.
    engine::Vector3 m_BoxDetection{1, 1, 1};
    bool IsDone = false;
    /// Balls inside the box at the last physics step.
    int Count = 0;

    /// Fills what the template left empty: the confetti by name, the basket as the first mesh beneath.
    void Awake() override;
    void FixedUpdate() override;
    void Describe(engine::Fields& f) override;
};
