#pragma once
// BonusGoal: a bonus basket that catches the balls entering it and pays coins for each.
//
// Every physics step until IsDone it looks for balls in an axis-aligned box centred on its
// basket mesh (m_BoxDetection, full size). A ball found there is caught: stopped, made kinematic
// and parked on one of six spots inside the box, so it cannot bounce out; the confetti plays and
// Count rises. The basket is done when it is full or the level is completed, so the count paid is
// the count at the winning ball. The win screen pays Coins() on top of the level's reward.
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Component.h"

class BonusGoal final : public engine::Component {
    DEFLECT_COMPONENT(BonusGoal)
public:
    /// Parking spots inside the box: two rows of three across its floor.
    static constexpr int k_Capacity = 6;
    /// Seconds a caught ball takes to roll onto its spot.
    static constexpr float k_ParkSeconds = 0.3f;

    engine::Ref<engine::ParticleEffect> m_Confetti;
    /// The box is centred on this renderer's world position.
    engine::Ref<engine::MeshRenderer> m_Basket;
    /// Full size of the detection box, in metres.
    engine::Vector3 m_BoxDetection{1, 1, 1};
    /// Catches no more balls: full, or the level is completed.
    bool IsDone = false;
    /// Balls caught so far.
    int Count = 0;
    /// Coins each caught ball pays on the win screen.
    int CoinsPerBall = 10;

    /// What the caught balls pay.
    int Coins() const { return Count * CoinsPerBall; }

    /// Fills what the template left empty: the confetti by name, the basket as the first mesh beneath.
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Describe(engine::Fields& f) override;

private:
    void catchBall(engine::Rigidbody& i_Ball);
    /// World position of parking spot i, for a ball of the given radius resting on the basket mesh.
    engine::Vector3 spot(int i_Index, float i_Radius) const;
};
