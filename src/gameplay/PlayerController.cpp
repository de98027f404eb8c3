/*
 * Links the input manager's drag to the one selected object and ends with the level.
 * SelectedObject sets the target, LateUpdate reads it each frame together with the locked axis,
 * and Destroy and both reset events lead to the same reset, which drops the listeners before
 * destroying the object.
 */
#include "gameplay/PlayerController.h"

#include "gameplay/DynamicObjects.h"
#include "gameplay/GameManager.h"
#include "input/InputManager.h"
#include "platform/assets/Registry.h"

namespace Project::Core {

DEFLECT_REGISTER_COMPONENT(PlayerController);

using TessalySDKSlim::DragAxis;
using TessalySDKSlim::InputManager;
using TessalySDKSlim::GameManagerV1::GameManagerBase;

void PlayerController::Subscribe() {
    GameManagerBase::OnGameReset.Subscribe(*this, [this] { reset(); });
    GameManagerBase::OnLevelReset.Subscribe(*this, [this] { reset(); });
}

void PlayerController::Destroy() { reset(); }

void PlayerController::reset() {
    GameManagerBase::OnGameReset.Unsubscribe(*this);
    GameManagerBase::OnLevelReset.Unsubscribe(*this);
    GetGameObject().GetScene().Destroy(GetGameObject());
}

// Repeats the removal for an object destroyed by a path other than reset, so no listener outlives
// it.
void PlayerController::OnDestroy() {
    GameManagerBase::OnGameReset.Unsubscribe(*this);
    GameManagerBase::OnLevelReset.Unsubscribe(*this);
}

void PlayerController::SelectedObject(Project::Core::DynamicObjects* i_Object) {
    // Runs even when i_Object is the object already selected, which therefore gets a Deselect as
    // well.
    if (SelectedDynamicObject) SelectedDynamicObject->Deselect();
    SelectedDynamicObject = i_Object;
}

void PlayerController::LateUpdate() {
    // The input manager wakes first in the scene; without one there is no drag to forward.
    if (InputManager::IsInstanceNull()) return;
    const InputManager& input = *InputManager::Instance();
    Project::Core::DynamicObjects* selected = SelectedDynamicObject.Get();
    if (!selected) return;
    // With the axis Null neither branch runs, so the Dir that the input manager keeps after a
    // release moves nothing.
    if (input.Axis == DragAxis::Horizontal)
        selected->SetHorizontally(input.Dir.Horizontal);
    else if (input.Axis == DragAxis::Vertical)
        selected->SetVertically(input.Dir.Vertical);
}

}  // namespace Project::Core
