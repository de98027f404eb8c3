#pragma once
// BallBurstCrate: an exploding object that stands in the balls' way until the first ball hits it.
//
// Its own colliders block the balls; the first collision with a body on layer Ball turns them off
// and bursts the object there (Explode at the first contact point), so the balls after it pass
// through while the pieces tumble away. It bursts once per level instance.
#include "gameplay/ExplodingObjectBase.h"

namespace Project::Core {

class BallBurstCrate final : public TessalySDKSlim::ExplodingObjectBase {
    DEFLECT_COMPONENT(BallBurstCrate)
public:
    /// A ball has hit it and it has burst.
    bool IsBurst() const { return m_IsBurst; }

    void OnCollisionEnter(const engine::Collision& i_Collision) override;

private:
    bool m_IsBurst = false;
};

}  // namespace Project::Core
