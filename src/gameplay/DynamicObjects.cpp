/*
 * Moves an obstacle by drag amounts, keeps it within its range and decides whether it has reached
 * its target pose. A drag goes through move, which clamps the step, applies turn and slide, and
 * then has checkReference compare the result with the reference; a close pose on a guided level
 * goes on to snap, which sets InPlaced, starts the flash and clears the player's selection.
 * Pressing, or the level start in constant shooting, selects the object unless InPlaced is set.
 * Start has to run before any drag, since it corrects the ranges and finds the reference's
 * outline.
 */
#include "gameplay/DynamicObjects.h"

#include <algorithm>

#include "core/ExtensionMethods.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/audio/AudioClip.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/text/Text.h"
#include "platform/time/Time.h"
#include "services/sound/SoundManager.h"
#include "state/StorageManager.h"

namespace Project::Core {

DEFLECT_REGISTER_COMPONENT(DynamicObjects);

namespace {

using TessalySDKSlim::GameManager;
using TessalySDKSlim::GameManagerV1::eGameState;

GamePlayVariablesEditor& gamePlay() { return GameConfig::Instance()->GamePlay; }

/// Up to ShowNotGreaterThanLevel the target pose is shown and snapped onto.
bool isGuidedLevel() {
    return TessalySDKSlim::StorageManager::Instance()->CurrentLevel() <= gamePlay().ShowNotGreaterThanLevel;
}

bool isZero(const engine::Vector3& v) { return v == engine::Math::k_Zero3; }

/// Degrees of turn, or for a pure slide scene units, per unit of drag: the units of the Range.
float travelPerUnitOfDrag(const MotionProperties& motion) {
    if (!isZero(motion.EulerAngles)) return glm::length(motion.EulerAngles);
    // A slide of (0, 0, 10) gives 10 * 0.25 = 2.5 units per unit of drag; a motion that does
    // neither gives 0.
    return glm::length(motion.Position) * DynamicObjects::k_PositionFactor;
}

PlayerController* playerController(const engine::Component& from) {
    return from.GetGameObject().GetScene().FindObjectOfType<PlayerController>();
}

// Ball hits are filtered by the layer of the object struck, so a child left on another layer would
// give no impact effect.
void setLayerRecursively(engine::Transform& t, int layer) {
    t.GetGameObject().SetLayer(layer);
    for (engine::Transform* child : t.Children()) setLayerRecursively(*child, layer);
}

/// A range must hold the start pose; one that does not is widened to it, with an error line.
void checkRange(MotionProperties& motion, const std::string& where) {
    engine::Vector2& range = motion.Range;
    // The default infinite range passes. (10, 90) is widened to (0, 90) and (-90, -20) to (-90,
    // 0), so clamping the starting travel of 0 cannot make the obstacle jump on the first drag.
    if (range.x <= 0 && range.y >= 0) return;
    const engine::Vector2 widened{range.x < 0 ? range.x : 0, range.y > 0 ? range.y : 0};
    engine::Log::Error(engine::Text::Format("{0}.Range ({1}, {2}) does not hold the start pose (0); using ({3}, {4})",
                                            {where, engine::Text::ToText(range.x), engine::Text::ToText(range.y),
                                             engine::Text::ToText(widened.x), engine::Text::ToText(widened.y)}));
    range = widened;
}

}  // namespace

void DynamicObjects::Describe(engine::Fields& f) {
    f("m_Vertical", m_Vertical)("m_Horizontal", m_Horizontal)("m_Rigidbody", m_Rigidbody)("m_Outliner", m_Outliner)(
        "Reference", Reference)("InPlaced", InPlaced);
}

void DynamicObjects::Reset() {
    m_Outliner = GetGameObject().GetComponentInChildren<engine::Outline>();
    m_Rigidbody = GetGameObject().GetComponentInChildren<engine::Rigidbody>();
    if (m_Rigidbody) m_Rigidbody->SetKinematic(true);
    setLayerRecursively(GetTransform(), static_cast<int>(eLayers::Dynamics));
}

void DynamicObjects::Start() {
    checkRange(m_Vertical, Name() + ": m_Vertical");
    checkRange(m_Horizontal, Name() + ": m_Horizontal");
    m_RiffleFX = TessalySDKSlim::FindDeepChild<engine::ParticleEffect>(GetTransform(), k_RiffleName);
    if (gamePlay().IsHighlightingEnabled)
        setOutline(gamePlay().UnselectedObject);
    else if (m_Outliner)
        m_Outliner->Remove();

    if (Reference) {
        m_RefOutliner = Reference->GetComponentInChildren<engine::Outline>();
        if (m_RefOutliner) {
            if (isGuidedLevel()) {
                m_RefOutliner->SetColor(gamePlay().TraceObject.Color);
                m_RefOutliner->SetWidth(gamePlay().TraceObject.Width);
            } else {
                m_RefOutliner->Remove();
            }
        }
    }
    // Has to follow the lookup above, because setToReference removes the outline found there.
    if (InPlaced) setToReference();
    if (GameConfig::Instance()->Input.Type == InputType::ConstantShooting)
        GameManager::OnLevelStarted.Subscribe(*this, [this] { select(); });
    // One sound is drawn at random here and kept for all later impacts.
    m_SoundData = gamePlay().GetSoundDataRandom();
}

void DynamicObjects::OnDestroy() { GameManager::OnLevelStarted.Unsubscribe(*this); }

void DynamicObjects::SetVertically(float i_Angle) { move(m_Vertical, m_VerticalTravel, i_Angle); }
void DynamicObjects::SetHorizontally(float i_Angle) { move(m_Horizontal, m_HorizontalTravel, i_Angle); }

void DynamicObjects::move(const MotionProperties& i_Motion, float& io_Travel, float i_Angle) {
    const float travelPerDrag = travelPerUnitOfDrag(i_Motion);
    if (travelPerDrag > 0) {
        // With 90 degrees per unit of drag, a range of (-20, 90) and 80 degrees already travelled,
        // a drag of 0.5 asks for 125 and is held at 90.
        const float travel =
            std::min(std::max(io_Travel + travelPerDrag * i_Angle, i_Motion.Range.x), i_Motion.Range.y);
        // Converts the allowed travel back to drag, so turn and slide shrink together: in that
        // case 10 / 90 = 0.11, and 0 once the limit is reached.
        i_Angle = (travel - io_Travel) / travelPerDrag;
        io_Travel = travel;
    }
    engine::Transform& t = GetTransform();
    t.SetLocalEulerAngles(t.LocalEulerAngles() + i_Motion.EulerAngles * i_Angle);
    t.SetLocalPosition(t.LocalPosition() + i_Motion.Position * (i_Angle * k_PositionFactor));
    // A turning motion is judged by its rotation only, even when it also slides.
    if (!isZero(i_Motion.EulerAngles))
        checkReference(Transforms::Rotation);
    else if (!isZero(i_Motion.Position))
        checkReference(Transforms::Position);
}

// Turning wins over sliding: an obstacle that slides vertically and turns horizontally answers
// Horizontally.
Direction DynamicObjects::GetDragDirection() const {
    if (!isZero(m_Vertical.EulerAngles)) return Direction::Vertically;
    if (!isZero(m_Horizontal.EulerAngles)) return Direction::Horizontally;
    // A slider answers to the axis it slides on.
    if (!isZero(m_Vertical.Position)) return Direction::Vertically;
    if (!isZero(m_Horizontal.Position)) return Direction::Horizontally;
    return Direction::None;
}

void DynamicObjects::checkReference(Transforms i_Kind) {
    if (!Reference) return;
    const engine::Transform& self = GetTransform();
    const engine::Transform& target = Reference->GetTransform();
    // Position is compared by squared distance, so a PositionThreshold of 0.04 accepts poses
    // within 0.2 units.
    const bool close = i_Kind == Transforms::Rotation
                           ? engine::Math::Angle(self.Rotation(), target.Rotation()) <= gamePlay().RotationThreshold
                           : glm::dot(self.Position() - target.Position(), self.Position() - target.Position()) <=
                                 gamePlay().PositionThreshold;
    if (!close) {
        InPlaced = false;
        if (m_RefOutliner) {
            m_RefOutliner->SetColor(gamePlay().TraceObject.Color);
            m_RefOutliner->SetWidth(gamePlay().TraceObject.Width);
        }
        IsMoved = true;
        return;
    }
    // On later levels a close pose does not set InPlaced, so the object can still be selected and
    // dragged.
    if (isGuidedLevel()) snap(i_Kind);
    IsMoved = true;
}

void DynamicObjects::snap(Transforms i_Kind) {
    if (m_RefOutliner) m_RefOutliner->Remove();
    InPlaced = true;
    engine::Transform& self = GetTransform();
    // Only the judged part of the pose is copied, so a rotation snap leaves the position where the
    // drag put it.
    if (i_Kind == Transforms::Rotation)
        self.SetRotation(Reference->GetTransform().Rotation());
    else
        self.SetPosition(Reference->GetTransform().Position());
    StartRoutine(highlight());
    // move does not look at InPlaced, so the player's selection is cleared as well.
    if (PlayerController* player = playerController(*this)) player->SelectedObject(nullptr);
}

void DynamicObjects::setToReference() {
    if (!Reference) return;
    engine::Transform& self = GetTransform();
    self.SetRotation(Reference->GetTransform().Rotation());
    self.SetPosition(Reference->GetTransform().Position());
    if (m_RefOutliner) m_RefOutliner->Remove();
}

// Fades the outline in to the selected look, holds it 0.15 seconds and fades it out to width 0.
// Each Lerp covers a share of the remaining gap, an approach that never quite arrives, so the
// loops stop at 0.9 and 0.1. At 60 frames per second with a selected alpha of 1, a twelfth of the
// gap closes per frame and 0.9 is passed after 27 frames.
engine::Routine DynamicObjects::highlight() {
    const OutlineWidthAndColor selected = gamePlay().SelectedObject;
    const engine::Color clear(1, 1, 1, 0);
    auto show = [this](const engine::Color& c, float width) {
        // Tested at each call because the outline can go away while the routine is suspended.
        if (!m_Outliner) return;
        m_Outliner->SetColor(c);
        m_Outliner->SetWidth(width);
    };
    // Start removes the outline when highlighting is off, so it is brought back before it is
    // coloured.
    if (m_Outliner) m_Outliner->Show();
    show(engine::Color(0, 0, 0, 0), 0);

    engine::Color c = clear;
    float alpha = 0;
    while (alpha < 0.9f) {
        c = engine::Color::Lerp(c, selected.Color, 5 * engine::Time::DeltaTime());
        alpha = c.a;
        show(c, selected.Width);
        co_await engine::NextFrame();
    }
    co_await engine::WaitForSeconds(0.15f);
    while (alpha > 0.1f) {
        c = engine::Color::Lerp(c, clear, 5 * engine::Time::DeltaTime());
        alpha = c.a;
        show(c, selected.Width);
        co_await engine::NextFrame();
    }
    // The fade stops with a little alpha left; zero width hides the rest.
    show(c, 0);
}

void DynamicObjects::setOutline(const OutlineWidthAndColor& i_Look) {
    if (!m_Outliner) return;
    m_Outliner->SetColor(i_Look.Color);
    m_Outliner->SetWidth(i_Look.Width);
}

void DynamicObjects::Deselect() {
    if (gamePlay().IsHighlightingEnabled) setOutline(gamePlay().UnselectedObject);
}

void DynamicObjects::OnPressed() {
    if (GameManager::Instance()->GameState != eGameState::Playing || InPlaced) return;
    if (PlayerController* player = playerController(*this)) player->SelectedObject(this);
    if (gamePlay().IsHighlightingEnabled) setOutline(gamePlay().SelectedObject);
}

// Needs no game state check, as it runs from the level-started event.
void DynamicObjects::select() {
    if (InPlaced) return;
    // On later levels the selection shows whatever the highlighting switch says.
    if (!isGuidedLevel() && m_Outliner) {
        m_Outliner->Show();
        setOutline(gamePlay().SelectedObject);
    }
    if (PlayerController* player = playerController(*this)) player->SelectedObject(this);
}

void DynamicObjects::PlayFX() {
    // A running effect is not restarted, but the sound is requested on each hit.
    if (m_RiffleFX && !m_RiffleFX->IsEmitting()) m_RiffleFX->Play();
    TessalySDKSlim::SoundManager::Instance()->PlaySFX(engine::AudioClips::Find(m_SoundData.AudioClip),
                                                      m_SoundData.MaxValue);
}

void MotionProperties::Describe(engine::Fields& f) { f("Position", Position)("EulerAngles", EulerAngles)("Range", Range); }

}  // namespace Project::Core
