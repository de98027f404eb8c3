/*
 * Moves objects and textures without the record and reset cycle of AnimatorBase. TransformYoyo
 * reads its base position once in Awake and hands the bob to the tween engine under its own id,
 * which is how later calls find or kill it. The rotators and UVPanner use no tween: on each
 * callback they add a step scaled by the frame time, so their speed does not depend on the frame
 * rate.
 */
#include "ui/animators/FrameAnimators.h"

#include "core/GameManagerBase.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/time/Time.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/UITweens.h"

using TessalySDKSlim::GameManagerV1::GameManagerBase;

// ---- TransformYoyo ----

namespace Project {

DEFLECT_REGISTER_COMPONENT(TransformYoyo);

void TransformYoyo::Awake() {
    // The rectangle wins when both references are set, here and in StartAnimation. Its z is stored
    // as 0 and not used for the bob.
    if (m_Rectransform) {
        const engine::Vector2 anchored = m_Rectransform->AnchoredPosition();
        m_BasePos = {anchored.x, anchored.y, 0};
    } else if (m_Transform) {
        m_BasePos = m_Transform->LocalPosition();
    }
    // Every level load restarts the bob, as an enable does.
    m_LoadedToken = GameManagerBase::OnLevelLoaded.Subscribe(*this, [this] { OnEnable(); });
}

void TransformYoyo::OnEnable() {
    if (m_StartOnEnble) StartAnimation();
}

void TransformYoyo::StartAnimation() {
    engine::TweenEngine& tweens = engine::TweenEngine::Current();
    // Checked before the position is written; a repeated start would otherwise snap the object to
    // its base and stack a second tween on it.
    if (tweens.IsTweening(engine::TweenId(*this))) return;
    engine::TweenHandle bob;
    if (engine::RectTransform* rect = m_Rectransform.Get()) {
        // A bob killed midway leaves the object off its base. Going back first keeps the swing
        // fixed: base y 10 and offset 0.5 give 10 to 10.5 every time.
        rect->SetAnchoredPosition({m_BasePos.x, m_BasePos.y});
        bob = engine::Tweens::AnchorPosY(*rect, m_BasePos.y + m_Offset, m_Duration);
    } else if (engine::Transform* t = m_Transform.Get()) {
        t->SetLocalPosition(m_BasePos);
        bob = engine::Tweens::LocalMoveY(*t, m_BasePos.y + m_Offset, m_Duration);
    } else {
        return;
    }
    // Each pass goes one way, so the default m_Duration of 0.25 makes a full up and down of 0.5
    // seconds. The loop is endless and ends only by a kill through this id.
    bob.SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo).SetId(engine::TweenId(*this));
}

void TransformYoyo::StopAnimation() {
    // Kill first: the move back takes the same id and would be removed by a later kill.
    engine::TweenEngine::Current().Kill(engine::TweenId(*this));
    if (engine::Transform* t = m_Transform.Get())
        engine::Tweens::LocalMove(*t, m_BasePos, m_Duration).SetEase(engine::Ease::Linear).SetId(engine::TweenId(*this));
}

void TransformYoyo::OnDisable() { engine::TweenEngine::Current().Kill(engine::TweenId(*this)); }

void TransformYoyo::OnDestroy() {
    GameManagerBase::OnLevelLoaded.Unsubscribe(m_LoadedToken);
    engine::TweenEngine::Current().Kill(engine::TweenId(*this));
}

void TransformYoyo::Describe(engine::Fields& f) {
    f("m_Rectransform", m_Rectransform)("m_Transform", m_Transform)("m_Offset", m_Offset)("m_Duration", m_Duration)(
        "m_StartOnEnble", m_StartOnEnble);
}

}  // namespace Project

// ---- rotators ----

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(SimpleRotator);

void SimpleRotator::Update() { turn(eUpdateType::Update); }
void SimpleRotator::FixedUpdate() { turn(eUpdateType::FixedUpdate); }
void SimpleRotator::LateUpdate() { turn(eUpdateType::LateUpdate); }

void SimpleRotator::turn(eUpdateType i_Callback) {
    // The three callbacks all arrive here and one matches. RotationVector {0, 1, 0} at Speed 90
    // turns 1.8 degrees in a frame of 0.02 seconds.
    if (UpdateType == i_Callback) GetTransform().Rotate(RotationVector * Speed * engine::Time::DeltaTime());
}

void SimpleRotator::Describe(engine::Fields& f) {
    f("UpdateType", UpdateType)("Speed", Speed)("RotationVector", RotationVector);
}

}  // namespace TessalySDKSlim

DEFLECT_REGISTER_COMPONENT(SimpleRotatorV2);

void SimpleRotatorV2::Update() { GetTransform().Rotate(RotationVector * Speed * engine::Time::DeltaTime()); }

void SimpleRotatorV2::Describe(engine::Fields& f) { f("Speed", Speed)("RotationVector", RotationVector); }

DEFLECT_REGISTER_COMPONENT(TransformRotator);

void TransformRotator::Update() {
    const int axis = static_cast<int>(m_RotationAxis);
    // The value indexes the three components of euler below, so one outside 0 to 2 must not get
    // through.
    if (axis < 0 || axis > 2) return;
    // One turn a minute is 6 degrees a second.
    float degrees = m_RotationsPerMinute * engine::Time::DeltaTime() * 6;
    // At 10 turns a minute a frame of 0.02 seconds gives 1.2 degrees, or -1.2 with this flag.
    if (m_IsCounterClockWise) degrees = -degrees;
    engine::Vector3 euler{0, 0, 0};
    euler[axis] = degrees;
    GetTransform().Rotate(euler);
}

void TransformRotator::Describe(engine::Fields& f) {
    f("m_RotationsPerMinute", m_RotationsPerMinute)("m_IsCounterClockWise", m_IsCounterClockWise)(
        "m_RotationAxis", m_RotationAxis);
}

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(UVPanner);

void UVPanner::Start() {
    // Applies UVScale with a zero offset before the first step is added.
    if (Image) Image->SetUVPan(m_UVs, UVScale);
}

void UVPanner::Update() {
    // The direction is not normalised, so its length scales the speed: {0.5, 0} at speed 2 moves
    // 0.1 sprite widths in 0.1 seconds.
    m_UVs += UVPanDirection * (AnimationSpeed * engine::Time::DeltaTime());
    if (Image) Image->SetUVPan(m_UVs, UVScale);
}

void UVPanner::Describe(engine::Fields& f) {
    f("AnimationSpeed", AnimationSpeed)("UVPanDirection", UVPanDirection)("UVScale", UVScale)("Image", Image);
}

}  // namespace TessalySDKSlim
