#include "ui/hud/GestureHUD.h"

#include "core/GameManagerBase.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelController.h"
#include "platform/assets/Registry.h"
#include "platform/render/Camera.h"
#include "platform/ui/UITweens.h"
#include "ui/hud/HudSettings.h"

namespace Project::UI {

DEFLECT_REGISTER_COMPONENT(GestureHUD);

using Core::Direction;
using TessalySDKSlim::GameManagerV1::GameManagerBase;

void GestureHUD::Subscribe() {
    GetGameObject().SetActive(true);
    baseRect = dynamic_cast<engine::RectTransform*>(&GetTransform());
    GameManagerBase::OnLevelLoaded.Subscribe(*this, [this] { onLevelLoaded(); });
    GameManagerBase::OnLevelStarted.Subscribe(*this, [this] { onLevelStarted(); });
}

void GestureHUD::OnDestroy() {
    GameManagerBase::OnLevelLoaded.Unsubscribe(*this);
    GameManagerBase::OnLevelStarted.Unsubscribe(*this);
}

Core::DynamicObjects* GestureHUD::TargetObject() const { return m_TargetObject.Get(); }

void GestureHUD::Update() {
    if (m_TargetObject && m_TargetObject->IsMoved) hide();
}

void GestureHUD::onLevelLoaded() { hide(); }

void GestureHUD::onLevelStarted() {
    if (HudSettings::CurrentLevel() <= HudSettings::GamePlay().ShowNotGreaterThanLevel) return;
    const TessalySDKSlim::GameManager* game = TessalySDKSlim::GameManager::Instance();
    const Core::LevelController* level = game ? game->LevelController.Get() : nullptr;
    m_TargetObject = level ? level->GetDynamicObject() : nullptr;
    engine::RectTransform* hint = m_GestureRoot.Get();
    const engine::Camera* camera = engine::Camera::Main(GetGameObject().GetScene());
    if (!m_TargetObject || !hint || !camera) return;

    hint->GetGameObject().SetActive(true);
    const engine::Vector3 screen = camera->WorldToScreenPoint(m_TargetObject->GetTransform().Position());
    const engine::Vector2 at = ScreenPointToAnchoredPosition({screen.x, screen.y});
    switch (m_TargetObject->GetDragDirection()) {
        case Direction::Horizontally:
            hint->SetAnchoredPosition({at.x - k_HintTravel, at.y});
            engine::Tweens::AnchorPosX(*hint, at.x + k_HintTravel, k_HintSeconds).SetLoops(-1, engine::LoopType::Yoyo);
            break;
        case Direction::Vertically:
            hint->SetAnchoredPosition({at.x, at.y - k_HintTravel});
            engine::Tweens::AnchorPosY(*hint, at.y + k_HintTravel, k_HintSeconds).SetLoops(-1, engine::LoopType::Yoyo);
            break;
        case Direction::None: hide(); break;
    }
}

engine::Vector2 GestureHUD::ScreenPointToAnchoredPosition(const engine::Vector2& i_ScreenPoint) const {
    const engine::RectTransform* base = baseRect.Get();
    engine::Vector2 local;
    if (!base || !engine::ScreenPointToLocalPointInRectangle(*base, i_ScreenPoint, local)) return {0, 0};
    const engine::Vector2 size = base->Size();
    const engine::Vector2 anchor = m_GestureRoot ? m_GestureRoot->AnchorMax() : engine::Vector2(0.5f, 0.5f);
    return local + base->Pivot() * size - anchor * size;
}

void GestureHUD::hide() {
    if (m_GestureRoot) m_GestureRoot->GetGameObject().SetActive(false);
}

void GestureHUD::Describe(engine::Fields& f) { f("m_GestureRoot", m_GestureRoot); }

}  // namespace Project::UI
