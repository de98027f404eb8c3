/*
 * Ties a level's parts to the game manager's events and checks whether a level can be won. Spawn
 * and Respawn share subscribe, which registers the listeners and gathers the parts; Destroy and
 * both reset events share reset, which undoes the wiring and destroys the root. IsAllInPlaced and
 * GetDynamicObject read the list that subscribe filled, while WhyUnwinnable is static and searches
 * the hierarchy itself, so it needs no earlier Spawn.
 */
#include "gameplay/LevelController.h"

#include <algorithm>
#include <optional>

#include "gameplay/BallShooter.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/Goal.h"
#include "platform/assets/Registry.h"
#include "platform/text/Text.h"

namespace Project::Core {

DEFLECT_REGISTER_COMPONENT(LevelController);

using TessalySDKSlim::GameManagerV1::GameManagerBase;

void LevelController::Spawn() { subscribe(); }

void LevelController::Respawn() { subscribe(); }

void LevelController::Destroy() { reset(); }

void LevelController::subscribe() {
    // Each subscription is keyed by this component, which lets reset and OnDestroy remove it
    // without keeping a token.
    GameManagerBase::OnGameReset.Subscribe(*this, [this] { reset(); });
    GameManagerBase::OnLevelReset.Subscribe(*this, [this] { reset(); });
    GameManagerBase::OnLevelStarted.Subscribe(*this, [this] { onlevelStarted(); });
    // Emptied first, so a second call on the same instance doesn't list an object twice.
    DynamicObjects.clear();
    for (Project::Core::DynamicObjects* object : GetGameObject().GetComponentsInChildren<Project::Core::DynamicObjects>())
        DynamicObjects.emplace_back(object);
    BallShooter = GetGameObject().GetComponentInChildren<Project::Core::BallShooter>();
    if (BallShooter) BallShooter->Subscribe();
}

void LevelController::reset() {
    // reset is itself a listener of the two reset events, so these removals can happen while one
    // of those lists is being raised.
    GameManagerBase::OnGameReset.Unsubscribe(*this);
    GameManagerBase::OnLevelReset.Unsubscribe(*this);
    GameManagerBase::OnLevelStarted.Unsubscribe(*this);
    if (BallShooter) BallShooter->Destroy();
    GetGameObject().GetScene().Destroy(GetGameObject());
}

// Covers a root that is destroyed without going through reset; otherwise the lambdas would keep a
// pointer to a dead component.
void LevelController::OnDestroy() {
    GameManagerBase::OnGameReset.Unsubscribe(*this);
    GameManagerBase::OnLevelReset.Unsubscribe(*this);
    GameManagerBase::OnLevelStarted.Unsubscribe(*this);
}

namespace {

/// Why `part` stands where no ball can reach it, or nothing.
std::optional<std::string> misplaced(const engine::Component& part, const engine::GameObject& root) {
    const engine::Vector3 at = part.GetGameObject().GetTransform().Position();
    const float distance = glm::distance(at, root.GetTransform().Position());
    // The limit is inclusive: a part 100 units from the root passes, one at 100.5 gets a reason.
    if (distance <= LevelController::k_PlayAreaRadius) return std::nullopt;  // false for NaN as well
    return std::string(part.TypeName()) + " '" + part.GetGameObject().Name() + "' stands at (" +
           engine::Text::ToText(at.x) + ", " + engine::Text::ToText(at.y) + ", " + engine::Text::ToText(at.z) +
           "), outside the play area (" + engine::Text::ToText(LevelController::k_PlayAreaRadius) +
           " units around the level)";
}

}  // namespace

// Gathers the reasons instead of stopping at the first, so one call can report several; an empty
// result means that every check passed.
std::vector<std::string> LevelController::WhyUnwinnable(const engine::GameObject& root) {
    std::vector<std::string> reasons;
    if (!root.GetComponent<LevelController>()) reasons.emplace_back("no LevelController on its top object");
    const Goal* goal = root.GetComponentInChildren<Goal>();
    if (!goal)
        reasons.emplace_back("no active Goal");
    else if (!goal->m_Trigger)
        reasons.emplace_back("its Goal has no trigger (m_Trigger)");
    const Project::Core::BallShooter* shooter = root.GetComponentInChildren<Project::Core::BallShooter>();
    if (!shooter) reasons.emplace_back("no active BallShooter");
    // A missing goal or launcher is null here and already has its own reason, so its placement
    // isn't tested.
    for (const engine::Component* part : {static_cast<const engine::Component*>(goal),
                                          static_cast<const engine::Component*>(shooter)})
        if (part)
            if (std::optional<std::string> reason = misplaced(*part, root)) reasons.push_back(std::move(*reason));
    return reasons;
}

bool LevelController::IsAllInPlaced() const {
    // An emptied reference counts as placed, so a destroyed object can't hold the level back.
    // GetDynamicObject skips the same entries and returns nullptr exactly when this is true.
    return std::all_of(DynamicObjects.begin(), DynamicObjects.end(),
                       [](const engine::Ref<Project::Core::DynamicObjects>& o) { return !o || o->InPlaced; });
}

Project::Core::DynamicObjects* LevelController::GetDynamicObject() const {
    for (const engine::Ref<Project::Core::DynamicObjects>& o : DynamicObjects)
        if (o && !o->InPlaced) return o.Get();
    return nullptr;
}

}  // namespace Project::Core
