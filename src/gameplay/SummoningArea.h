#pragma once
// SummoningArea: an authoring marker, a box of AreaSize at its position. No run-time behaviour.
#include "platform/assets/Fields.h"
#include "platform/scene/Component.h"

namespace Project::Util {

class SummoningArea final : public engine::Component {
    DEFLECT_COMPONENT(SummoningArea)
public:
    engine::Vector3 AreaSize{1, 1, 1};
    void Describe(engine::Fields& f) override;
};

}  // namespace Project::Util
