#pragma once
// LevelController: the component on the root of every level template. When the game manager makes
// the level (Spawn for a new level, Respawn for a replay) it gathers the level's draggable objects
// and its ball launcher, wires the launcher, and listens to the game and level resets, on which it
// unwires the launcher and destroys the level root. So every reset tears the level down before the
// game manager builds the next one; a second teardown is harmless.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace Project::Core {

class DynamicObjects;
class BallShooter;

class LevelController final : public engine::Component {
    DEFLECT_COMPONENT(LevelController)
public:
    /// Every active draggable object beneath the root, in hierarchy order; filled by Spawn/Respawn.
    std::vector<engine::Ref<Project::Core::DynamicObjects>> DynamicObjects;
    /// The first active launcher beneath the root, or none.
    engine::Ref<Project::Core::BallShooter> BallShooter;

    /// A new level: gathers, wires and subscribes.
    void Spawn();
    /// A replay of the same level: the same as Spawn.
    void Respawn();
    /// Tears the level down (the game manager deactivates the root first).
    void Destroy();

    /// True when every gathered object has snapped onto its target pose (true for none).
    bool IsAllInPlaced() const;
    /// The first gathered object not yet in place, or nullptr.
    Project::Core::DynamicObjects* GetDynamicObject() const;

    /// How far from a level's top object its launcher and goal may stand; levels span a few units.
    static constexpr float k_PlayAreaRadius = 100;
    /// Why the level made at `root` cannot be won, one reason each: no LevelController on it, no active
    /// Goal with a trigger or no active BallShooter beneath it, or one of them outside the play area.
    static std::vector<std::string> WhyUnwinnable(const engine::GameObject& root);

    void OnDestroy() override;

private:
    void subscribe();
    void reset();
    void onlevelStarted() {}
};

}  // namespace Project::Core
