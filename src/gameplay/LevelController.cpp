#include "gameplay/LevelController.h"

#include <algorithm>

#include "gameplay/BallShooter.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/GameManager.h"
#include "platform/assets/Registry.h"

namespace Project::Core {

DEFLECT_REGISTER_COMPONENT(LevelController);

using TessalySDKSlim::GameManagerV1::GameManagerBase;

void LevelController::Spawn() { subscribe(); }

void LevelController::Respawn() { subscribe(); }

void LevelController::Destroy() { reset(); }

void LevelController::subscribe() {
    GameManagerBase::OnGameReset.Subscribe(*this, [this] { reset(); });
    GameManagerBase::OnLevelReset.Subscribe(*this, [this] { reset(); });
    GameManagerBase::OnLevelStarted.Subscribe(*this, [this] { onlevelStarted(); });
    DynamicObjects.clear();
    for (Project::Core::DynamicObjects* object : GetGameObject().GetComponentsInChildren<Project::Core::DynamicObjects>())
        DynamicObjects.emplace_back(object);
    BallShooter = GetGameObject().GetComponentInChildren<Project::Core::BallShooter>();
    if (BallShooter) BallShooter->Subscribe();
}

void LevelController::reset() {
    GameManagerBase::OnGameReset.Unsubscribe(*this);
    GameManagerBase::OnLevelReset.Unsubscribe(*this);
    GameManagerBase::OnLevelStarted.Unsubscribe(*this);
    if (BallShooter) BallShooter->Destroy();
    GetGameObject().GetScene().Destroy(GetGameObject());
}

void LevelController::OnDestroy() {
    GameManagerBase::OnGameReset.Unsubscribe(*this);
    GameManagerBase::OnLevelReset.Unsubscribe(*this);
    GameManagerBase::OnLevelStarted.Unsubscribe(*this);
}

bool LevelController::IsAllInPlaced() const {
    return std::all_of(DynamicObjects.begin(), DynamicObjects.end(),
                       [](const engine::Ref<Project::Core::DynamicObjects>& o) { return !o || o->InPlaced; });
}

Project::Core::DynamicObjects* LevelController::GetDynamicObject() const {
    for (const engine::Ref<Project::Core::DynamicObjects>& o : DynamicObjects)
        if (o && !o->InPlaced) return o.Get();
    return nullptr;
}

}  // namespace Project::Core
