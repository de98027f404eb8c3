#pragma once
// AnimatorBase and its family: components that drive one tween of their own object, from the value
// recorded on creation to an authored end value. Screens start and stop them (the win and lose
// screens pulse their buttons with a Scaler); with PlayOnEnable they play by themselves.
//
// Life cycle of every member:
// - Awake: with RandomStartTime, StartTime becomes a random fraction; then the starting value is recorded.
// - OnEnable: listens to the game and level resets (which run ResetValues), runs ResetValues, and
//   with PlayOnEnable StartAnimation. OnDisable: stops listening, then StopAnimation.
// - StartAnimation: completes and kills every tween of the object's transform, then tweens with
//   Duration, Ease, IsRelative, LoopCount passes (-1 endless) of LoopType. A StartTime strictly
//   between 0 and 1 starts the first pass StartTime x Duration seconds in.
// - StopAnimation: completes and kills the transform's tweens. ResetValues: the same, then writes
//   the starting value back. A game or level reset therefore leaves every enabled member stopped at its start.
// Two members on one object would kill each other's tweens: put each on its own object.
#include "core/CallbackList.h"
#include "core/ExecutionOrder.h"
#include "platform/assets/Fields.h"
#include "platform/math/Math.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace TessalySDKSlim {

class AnimatorBase : public engine::Component {
public:
    /// Set by StartAnimation, cleared by StopAnimation and ResetValues.
    bool m_IsPlaying = false;
    bool PlayOnEnable = false;
    /// The end value is an offset from the start value.
    bool IsRelative = false;
    /// Picks StartTime at random on creation.
    bool RandomStartTime = false;
    /// Start phase, a fraction of Duration.
    float StartTime = 0;
    /// Seconds of one pass.
    float Duration = 1;
    engine::Ease Ease = engine::Ease::Linear;
    engine::LoopType LoopType = engine::LoopType::Restart;
    /// Passes; -1 is endless.
    int LoopCount = -1;
    /// The tween started last.
    engine::TweenHandle Tween;

    void Awake() override;
    void Start() override;
    /// An empty hook, run on the first frame.
    virtual void SetRestartAction() {}
    void OnEnable() override;
    void OnDisable() override;
    virtual void ResetValues();
    virtual void StartAnimation();
    virtual void StopAnimation();

    void Describe(engine::Fields& f) override;

protected:
    /// Records the starting value (on creation).
    virtual void recordInitialValues() = 0;
    /// Writes the starting value back.
    virtual void restoreInitialValues() = 0;
    /// Makes the member's tween to its end value over Duration.
    virtual engine::TweenHandle makeTween() = 0;
    /// Whether IsRelative applies to the member's tween.
    virtual bool appliesRelative() const { return true; }
    /// Completes and kills the tweens this animator drives.
    virtual void killTweens();

private:
    CallbackList<>::Token m_GameResetToken = 0;
    CallbackList<>::Token m_LevelResetToken = 0;
};

/// Moves its UI rectangle's anchored position (with z) to FinalPosition.
class AnchorMover final : public AnimatorBase {
    DEFLECT_COMPONENT(AnchorMover)
public:
    engine::Vector3 FinalPosition{0, 0, 0};
    void Describe(engine::Fields& f) override;

protected:
    void recordInitialValues() override;
    void restoreInitialValues() override;
    engine::TweenHandle makeTween() override;

private:
    engine::RectTransform* rect() const;
    engine::Vector3 m_InitialPosition{0, 0, 0};
};

/// Moves its object to FinalPosition, in world space or (IsLocal) its parent's. Every start first
/// returns to the recorded position.
class Mover final : public AnimatorBase {
    DEFLECT_COMPONENT(Mover)
public:
    bool IsLocal = false;
    engine::Vector3 FinalPosition{0, 0, 0};
    void Describe(engine::Fields& f) override;

protected:
    void recordInitialValues() override;
    void restoreInitialValues() override;
    engine::TweenHandle makeTween() override;

private:
    engine::Vector3 m_InitialPosition{0, 0, 0};
};

/// Turns its object by FinalLocalRotation (Euler degrees added about its own axes), world or local.
class Rotator final : public AnimatorBase {
    DEFLECT_COMPONENT(Rotator)
public:
    static constexpr int k_ExecutionOrder = eExecutionOrder::Animator;
    bool IsLocal = true;
    engine::Vector3 FinalLocalRotation{0, 0, 0};
    /// Records the current rotation as the starting value again.
    void SetInitialValues();
    void Describe(engine::Fields& f) override;

protected:
    void recordInitialValues() override { SetInitialValues(); }
    void restoreInitialValues() override;
    engine::TweenHandle makeTween() override;

private:
    engine::Quaternion m_InitialRotation{1, 0, 0, 0};
};

/// Scales its object to FinalScale (local scale).
class Scaler : public AnimatorBase {
    DEFLECT_COMPONENT(Scaler)
public:
    engine::Vector3 FinalScale{1, 1, 1};
    void Describe(engine::Fields& f) override;

    /// Starts or stops the Scaler on the object of `i_OnObjectOf`; nothing without one.
    static void SetPulse(engine::Component* i_OnObjectOf, bool i_Playing);

protected:
    void recordInitialValues() override;
    void restoreInitialValues() override;
    engine::TweenHandle makeTween() override;

private:
    engine::Vector3 m_InitialScale{1, 1, 1};
};

/// Tweens a text label's colour from Initial to Final (IsRelative does not apply).
class TextBlinker final : public AnimatorBase {
    DEFLECT_COMPONENT(TextBlinker)
public:
    engine::Color Initial{1, 1, 1, 1};
    engine::Color Final{1, 1, 1, 0};
    engine::Ref<engine::UIText> Text;
    void Describe(engine::Fields& f) override;

protected:
    /// Shows Initial at once.
    void recordInitialValues() override { restoreInitialValues(); }
    void restoreInitialValues() override;
    engine::TweenHandle makeTween() override;
    bool appliesRelative() const override { return false; }
    /// The label's colour tweens too, so that stopping really stops the blink.
    void killTweens() override;
};

}  // namespace TessalySDKSlim

namespace Project::Util {

/// A Scaler that can run on real time, unaffected by the global time scale.
class CustomScaler final : public TessalySDKSlim::Scaler {
    DEFLECT_COMPONENT(CustomScaler)
public:
    bool IsTimeIndependent = false;
    void Describe(engine::Fields& f) override;

protected:
    engine::TweenHandle makeTween() override;
};

}  // namespace Project::Util

template <>
inline const std::vector<std::pair<engine::LoopType, std::string_view>> engine::EnumNames<engine::LoopType>{
    {engine::LoopType::Restart, "Restart"},
    {engine::LoopType::Yoyo, "Yoyo"},
    {engine::LoopType::Incremental, "Incremental"}};
