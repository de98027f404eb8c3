#pragma once
// PlayerController: the component on the root of the player template, one instance per level. It
// holds the draggable object the player has selected and, every frame after all per-frame updates,
// hands it the input manager's drag along the locked axis. It destroys its object on every game or
// level reset.
#include "platform/scene/Component.h"

namespace Project::Core {

class DynamicObjects;

class PlayerController : public engine::Component {
    DEFLECT_COMPONENT(PlayerController)
public:
    /// The object being dragged, or none.
    engine::Ref<Project::Core::DynamicObjects> SelectedDynamicObject;

    /// Listens to the game and level resets.
    virtual void Subscribe();
    /// Tears the player down (the game manager deactivates the object first).
    virtual void Destroy();

    /// Deselects the current object (if any), then selects `i_Object` (nullptr selects nothing).
    void SelectedObject(Project::Core::DynamicObjects* i_Object);

    /// Horizontal axis: the selected object's SetHorizontally(Dir.Horizontal); vertical: SetVertically.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void reset();
};

}  // namespace Project::Core
