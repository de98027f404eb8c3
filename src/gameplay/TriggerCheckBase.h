#pragma once
// TriggerCheckBase: a trigger volume with a single flag that says whether an object with one of the
// checked tags is inside. The first matching enter raises it, the first matching exit clears it; it
// is a flag, not a count.
#include <functional>
#include <vector>

#include "config/GameConfig.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Component.h"

namespace TessalySDKSlim {

class TriggerCheckBase : public engine::Component {
    DEFLECT_COMPONENT(TriggerCheckBase)
public:
    std::vector<Project::Core::eTags> TagsToCheck;
    bool IsActive = false;
    std::function<void()> OnIsActive;
    std::function<void()> OnIsNotActive;
    std::vector<engine::Ref<engine::GameObject>> ObjectsInsideTrigger;

    void OnTriggerEnter(engine::Collider& other) override { entered(other); }
    void OnTriggerStay(engine::Collider& other) override { entered(other); }
    void OnTriggerExit(engine::Collider& other) override;
    /// Authoring reset: not active, nothing inside.
    void Reset();
    void Describe(engine::Fields& f) override;

private:
    void entered(engine::Collider& other);
    bool matches(const engine::GameObject& go) const;
};

}  // namespace TessalySDKSlim
