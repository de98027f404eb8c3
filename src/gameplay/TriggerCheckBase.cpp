/*
 * Keeps an inside flag for tagged objects and calls back when it changes. Enter and stay both run
 * entered, so if one of two matching objects leaves and clears the flag, the next stay of the
 * other raises it again.
 */
#include "gameplay/TriggerCheckBase.h"

#include <algorithm>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(TriggerCheckBase);

// Tags are compared by their enum names, and an empty TagsToCheck matches nothing.
bool TriggerCheckBase::matches(const engine::GameObject& go) const {
    for (Project::Core::eTags tag : TagsToCheck)
        for (const auto& [value, name] : engine::EnumNames<Project::Core::eTags>)
            if (value == tag && go.CompareTag(name)) return true;
    return false;
}

void TriggerCheckBase::entered(engine::Collider& other) {
    engine::GameObject& go = other.GetGameObject();
    if (!matches(go) || IsActive) return;
    IsActive = true;
    // An object can still be listed here: A enters, B's enter is ignored, B's exit clears the flag
    // but removes only B, and A's next stay arrives with A already in the list.
    if (std::find(ObjectsInsideTrigger.begin(), ObjectsInsideTrigger.end(), &go) == ObjectsInsideTrigger.end())
        ObjectsInsideTrigger.emplace_back(&go);
    if (OnIsActive) OnIsActive();
}

void TriggerCheckBase::OnTriggerExit(engine::Collider& other) {
    engine::GameObject& go = other.GetGameObject();
    if (!matches(go) || !IsActive) return;
    IsActive = false;
    std::erase_if(ObjectsInsideTrigger, [&go](const engine::Ref<engine::GameObject>& o) { return o == &go; });
    if (OnIsNotActive) OnIsNotActive();
}

// Clears the state silently: OnIsNotActive isn't called.
void TriggerCheckBase::Reset() {
    IsActive = false;
    ObjectsInsideTrigger.clear();
}

void TriggerCheckBase::Describe(engine::Fields& f) { f("TagsToCheck", TagsToCheck)("IsActive", IsActive); }

}  // namespace TessalySDKSlim
