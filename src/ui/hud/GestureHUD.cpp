/*
 * Keeps a hand sliding over one object during a level. The level start decides whether m_Following
 * is set; while it is, Update() compares the wanted target with the one shown and calls pointAt()
 * on a change. stop() clears the flag, and nothing but the next level start sets it again.
 * pointAt() converts the object's world position to a HUD position once per target, so the hand
 * does not track it from frame to frame.
 */
#include "ui/hud/GestureHUD.h"

#include "core/GameManagerBase.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerController.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenEngine.h"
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
    for (auto* decided : {&GameManagerBase::OnLevelCompleted, &GameManagerBase::OnLevelFailed,
                          &GameManagerBase::OnLevelFailedNoContinue})
        decided->Subscribe(*this, [this] { stop(); });
}

void GestureHUD::OnDestroy() {
    // The same five lists Subscribe() hooks; the handlers capture this, so they must go before the
    // component does.
    for (auto* list : {&GameManagerBase::OnLevelLoaded, &GameManagerBase::OnLevelStarted,
                       &GameManagerBase::OnLevelCompleted, &GameManagerBase::OnLevelFailed,
                       &GameManagerBase::OnLevelFailedNoContinue})
        list->Unsubscribe(*this);
}

Core::DynamicObjects* GestureHUD::TargetObject() const { return m_TargetObject.Get(); }

void GestureHUD::Update() {
    if (!m_Following) return;
    // Tested before the targets are compared, so a move ends the hint even if the selection
    // changed in the same frame.
    if (m_TargetObject && m_TargetObject->IsMoved) {
        stop();
        return;
    }
    if (Core::DynamicObjects* wanted = wantedTarget(); wanted != m_TargetObject.Get()) pointAt(wanted);
}

void GestureHUD::onLevelLoaded() { stop(); }

void GestureHUD::onLevelStarted() {
    // The level must be above the setting: with a setting of 3, level 3 gets no hint and level 4
    // does.
    m_Following = HudSettings::CurrentLevel() > HudSettings::GamePlay().ShowNotGreaterThanLevel;
    if (m_Following) pointAt(wantedTarget());
}

void GestureHUD::stop() {
    m_Following = false;
    hide();
}

// An unplaced selection wins; with none, or once it is in place, the level's own candidate is
// used.
Core::DynamicObjects* GestureHUD::wantedTarget() const {
    const TessalySDKSlim::GameManager* game = TessalySDKSlim::GameManager::Instance();
    if (const Core::PlayerController* player = game->PlayerController.Get())
        if (Core::DynamicObjects* selected = player->SelectedDynamicObject.Get(); selected && !selected->InPlaced)
            return selected;
    const Core::LevelController* level = game->LevelController.Get();
    return level ? level->GetDynamicObject() : nullptr;
}

void GestureHUD::pointAt(Core::DynamicObjects* target) {
    // Stored before the early returns, so Update() sees no difference next frame and does not come
    // back here until the wanted object changes.
    m_TargetObject = target;
    engine::RectTransform* hint = m_GestureRoot.Get();
    if (!hint) return;
    // The slide loops without end, so the old one must die first or two slides would fight over
    // the hand.
    engine::TweenEngine::Current().KillTarget(*hint);
    const engine::Camera* camera = engine::Camera::Main(GetGameObject().GetScene());
    if (!target || !camera) {
        hide();
        return;
    }

    hint->GetGameObject().SetActive(true);
    const engine::Vector3 screen = camera->WorldToScreenPoint(target->GetTransform().Position());
    const engine::Vector2 at = ScreenPointToAnchoredPosition({screen.x, screen.y});
    switch (target->GetDragDirection()) {
        case Direction::Horizontally:
            // At x = 250 the hand starts at 150 and swings between there and 350.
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
    // The local point is measured from the pivot, the anchored one from the anchor. Width 1000,
    // pivot 0.5, local x 100 and anchor 0 give 100 + 500 - 0 = 600.
    return local + base->Pivot() * size - anchor * size;
}

void GestureHUD::hide() {
    if (m_GestureRoot) m_GestureRoot->GetGameObject().SetActive(false);
}

void GestureHUD::Describe(engine::Fields& f) { f("m_GestureRoot", m_GestureRoot); }

}  // namespace Project::UI
