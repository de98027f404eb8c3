/*
 * Plays authored tweens on position, rotation, scale or label colour. The base class owns the
 * sequence: it records the start value once, listens for resets while enabled, and puts ease,
 * loops and start phase on the tween that makeTween returns. The subclasses supply the property
 * itself by recording, restoring and tweening it. Starting, stopping and resetting share
 * killTweens, so a subclass whose tween targets something other than the transform has to extend
 * that hook.
 */
#include "ui/animators/AnimatorBase.h"

#include "config/GameConfig.h"  // the ease names assets use
#include "core/GameManagerBase.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/UITweens.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(AnchorMover);
DEFLECT_REGISTER_COMPONENT(Mover);
DEFLECT_REGISTER_COMPONENT(Rotator);
DEFLECT_REGISTER_COMPONENT(Scaler);
DEFLECT_REGISTER_COMPONENT(TextBlinker);

using GameManagerV1::GameManagerBase;

// ---- the shared life cycle ----

void AnimatorBase::Awake() {
    if (RandomStartTime) StartTime = engine::Random::Range(0.0f, 1.0f);
    // Must happen before the first ResetValues in OnEnable, which would otherwise write the
    // member's default over the authored placement.
    recordInitialValues();
}

void AnimatorBase::Start() { SetRestartAction(); }

void AnimatorBase::OnEnable() {
    m_GameResetToken = GameManagerBase::OnGameReset.Subscribe(*this, [this] { ResetValues(); });
    m_LevelResetToken = GameManagerBase::OnLevelReset.Subscribe(*this, [this] { ResetValues(); });
    // Resets before starting, because ResetValues kills tweens and would end an animation begun
    // ahead of it.
    ResetValues();
    if (PlayOnEnable) StartAnimation();
}

void AnimatorBase::OnDisable() {
    // OnEnable subscribes afresh each time, so without this a re-enabled animator would run
    // ResetValues twice per reset.
    GameManagerBase::OnGameReset.Unsubscribe(m_GameResetToken);
    GameManagerBase::OnLevelReset.Unsubscribe(m_LevelResetToken);
    StopAnimation();
}

void AnimatorBase::ResetValues() {
    m_IsPlaying = false;
    // Completing a tween can move the object to an end value, so the restore has to follow the
    // kill.
    killTweens();
    restoreInitialValues();
}

void AnimatorBase::StartAnimation() {
    killTweens();
    m_IsPlaying = true;
    // The handle is empty when an AnchorMover has no rectangle or a TextBlinker no label; the
    // calls below are made on it all the same.
    engine::TweenHandle tween = makeTween();
    tween.SetEase(Ease);
    if (appliesRelative()) tween.SetRelative(IsRelative);
    tween.SetLoops(LoopCount, LoopType);
    Tween = tween;
    // With StartTime 0.25 and Duration 2 the first pass begins 0.5 seconds in. Both 0 and 1 begin
    // at the start of the pass.
    if (StartTime > 0 && StartTime < 1) Tween.Goto(StartTime * Duration, /*andPlay*/ true);
}

void AnimatorBase::StopAnimation() {
    m_IsPlaying = false;
    killTweens();
}

void AnimatorBase::killTweens() { engine::TweenEngine::Current().KillTarget(GetTransform(), /*complete*/ true); }

void AnimatorBase::Describe(engine::Fields& f) {
    f("PlayOnEnable", PlayOnEnable)("IsRelative", IsRelative)("RandomStartTime", RandomStartTime)(
        "StartTime", StartTime)("Duration", Duration)("Ease", Ease)("LoopType", LoopType)("LoopCount", LoopCount);
}

// ---- AnchorMover ----

engine::RectTransform* AnchorMover::rect() const {
    auto* rect = dynamic_cast<engine::RectTransform*>(&GetTransform());
    // Logged on every call, since the cast is repeated each time. Callers handle null by skipping
    // the record or restore, or by returning an empty tween.
    if (!rect) engine::Log::Error("AnchorMover on '" + Name() + "' needs a UI rectangle");
    return rect;
}

void AnchorMover::recordInitialValues() {
    if (const engine::RectTransform* r = rect()) m_InitialPosition = r->AnchoredPosition3D();
}

void AnchorMover::restoreInitialValues() {
    if (engine::RectTransform* r = rect()) r->SetAnchoredPosition3D(m_InitialPosition);
}

engine::TweenHandle AnchorMover::makeTween() {
    engine::RectTransform* r = rect();
    return r ? engine::TweenHandle(engine::Tweens::AnchorPos3D(*r, FinalPosition, Duration)) : engine::TweenHandle();
}

void AnchorMover::Describe(engine::Fields& f) {
    AnimatorBase::Describe(f);
    f("FinalPosition", FinalPosition);
}

// ---- Mover ----

void Mover::recordInitialValues() {
    // Stored in the space IsLocal selects now; changing IsLocal later would make the restore read
    // a world position as a local one, or the reverse.
    m_InitialPosition = IsLocal ? GetTransform().LocalPosition() : GetTransform().Position();
}

void Mover::restoreInitialValues() {
    if (IsLocal)
        GetTransform().SetLocalPosition(m_InitialPosition);
    else
        GetTransform().SetPosition(m_InitialPosition);
}

engine::TweenHandle Mover::makeTween() {
    // A restart in mid-flight first goes back to where the motion begins.
    ResetValues();
    // The motion starts at the recorded position, so with IsRelative a recorded x of 2 and a
    // FinalPosition x of 3 end at 5.
    return IsLocal ? engine::TweenHandle(engine::Tweens::LocalMove(GetTransform(), FinalPosition, Duration))
                   : engine::TweenHandle(engine::Tweens::Move(GetTransform(), FinalPosition, Duration));
}

void Mover::Describe(engine::Fields& f) {
    AnimatorBase::Describe(f);
    f("IsLocal", IsLocal)("FinalPosition", FinalPosition);
}

// ---- Rotator ----

void Rotator::SetInitialValues() {
    // A call in mid-turn records the rotation of that moment, and later resets return to it.
    m_InitialRotation = IsLocal ? GetTransform().LocalRotation() : GetTransform().Rotation();
}

void Rotator::restoreInitialValues() {
    if (IsLocal)
        GetTransform().SetLocalRotation(m_InitialRotation);
    else
        GetTransform().SetRotation(m_InitialRotation);
}

engine::TweenHandle Rotator::makeTween() {
    // The angles are added to the current rotation, so 360 about one axis is a full turn and not a
    // move to the same pose.
    const auto mode = engine::RotateMode::LocalAxisAdd;
    return IsLocal ? engine::Tweens::LocalRotate(GetTransform(), FinalLocalRotation, Duration, mode)
                   : engine::Tweens::Rotate(GetTransform(), FinalLocalRotation, Duration, mode);
}

void Rotator::Describe(engine::Fields& f) {
    AnimatorBase::Describe(f);
    f("IsLocal", IsLocal)("FinalLocalRotation", FinalLocalRotation);
}

// ---- Scaler ----

void Scaler::recordInitialValues() { m_InitialScale = GetTransform().LocalScale(); }
void Scaler::restoreInitialValues() { GetTransform().SetLocalScale(m_InitialScale); }
engine::TweenHandle Scaler::makeTween() { return engine::Tweens::Scale(GetTransform(), FinalScale, Duration); }

void Scaler::Describe(engine::Fields& f) {
    AnimatorBase::Describe(f);
    f("FinalScale", FinalScale);
}

void Scaler::SetPulse(engine::Component* i_OnObjectOf, bool i_Playing) {
    // A null component and an object without a Scaler end the same way, so callers need no check
    // of their own. Stopping does not write the recorded scale back; only ResetValues does.
    Scaler* pulse = i_OnObjectOf ? i_OnObjectOf->GetGameObject().GetComponent<Scaler>() : nullptr;
    if (!pulse) return;
    if (i_Playing)
        pulse->StartAnimation();
    else
        pulse->StopAnimation();
}

// ---- TextBlinker ----

void TextBlinker::restoreInitialValues() {
    // A zero-length tween sets the colour. It targets the label, so killTweens covers it as well.
    if (Text) engine::Tweens::ColorTo(*Text, Initial, 0);
}

engine::TweenHandle TextBlinker::makeTween() {
    return Text ? engine::TweenHandle(engine::Tweens::ColorTo(*Text, Final, Duration)) : engine::TweenHandle();
}

void TextBlinker::killTweens() {
    // The base kill looks up tweens by transform, while the blink's target is the label, so both
    // lookups are needed.
    AnimatorBase::killTweens();
    if (Text) engine::TweenEngine::Current().KillTarget(*Text, /*complete*/ true);
}

void TextBlinker::Describe(engine::Fields& f) {
    AnimatorBase::Describe(f);
    f("Initial", Initial)("Final", Final)("Text", Text);
}

}  // namespace TessalySDKSlim

namespace Project::Util {

DEFLECT_REGISTER_COMPONENT(CustomScaler);

// Only the clock is chosen here; StartAnimation still adds ease and loops to the returned handle.
engine::TweenHandle CustomScaler::makeTween() { return Scaler::makeTween().SetUpdate(IsTimeIndependent); }

void CustomScaler::Describe(engine::Fields& f) {
    Scaler::Describe(f);
    f("IsTimeIndependent", IsTimeIndependent);
}

}  // namespace Project::Util
