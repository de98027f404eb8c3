#pragma once
// Tweens: a property moved from its value at the start to an end value over time.
//
//   Tweens::Move(transform, {0, 1, 0}, 0.5f).SetEase(Ease::OutBack).SetId("drop").OnComplete(land);
//   Tweens::To(image, &Image::Alpha, &Image::SetAlpha, 0.0f, 0.2f).SetUpdate(true);
//   auto splash = Tweens::Sequence()
//       .InsertCallback(0.025f, started)
//       .AppendInterval(1.0f)
//       .Append(Tweens::To(logo, &Image::Alpha, &Image::SetAlpha, 0.0f, 1.75f))
//       .OnKill(finished);
//   Tweens::DelayedCall(1.0f, openWinScreen, /*realTime*/ true);
//
// Rules:
// - The current TweenEngine owns every tween; a handle is a weak reference that turns none
//   (IsActive() false) once the tween has finished or been killed. Calls on a none handle do nothing.
// - A tween starts on the first engine Update after it is made, not at once (so a 0-second tween
//   sets its value on the next Update). After its delay it reads its start value from the getter
//   and fires OnStart.
// - Defaults: ease OutQuad (sequences: Linear), one pass, game time, no id, no delay.
// - A tween made with a target holds it weakly; when the target is destroyed the tween ends
//   quietly, with no callback and no getter or setter call.
// - OnComplete fires when the last pass ends (not for endless loops), OnKill whenever the tween
//   ends, completed or killed (after OnComplete). Callbacks may make and kill tweens freely.
// - A sequence takes its children over: add only tweens made this frame and not yet updated, and
//   configure them first. A sequence can be built only until it first updates. Children follow the
//   sequence's clock (their own update mode does not matter); an endless child plays one pass.
// - Inserted callbacks fire when the playhead passes them going forwards, once per pass.
// - Goto jumps without firing what lies between; Complete plays to the end at once and fires it.
#include <algorithm>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenCore.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenTypes.h"

namespace engine {

/// Value types a tween can move: float, Vector2, Vector3, Vector4, Color, Quaternion.
template <class T>
concept Tweenable = requires { typename detail::RuleOf<T>; };

/// What every tween handle answers and does.
class TweenHandleBase {
public:
    /// True until the tween finishes or is killed.
    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;
    /// Seconds played, all passes together, delay excluded; 0 for none.
    float Elapsed() const;
    /// Seconds of one pass; 0 for none.
    float Duration() const;

    // Control. Tweens inside a sequence are controlled through the sequence (refused with an error).
    void Pause();
    void Play();
    /// Plays to the end at once, firing what lies between; endless tweens are left alone.
    void Complete();
    /// Ends the tween; with `complete` it first jumps to its end (OnComplete fires, not for endless).
    void Kill(bool complete = false);
    /// Moves to `seconds` (all passes together), skipping any delay left; pauses there unless
    /// `andPlay`. Reaching the end completes the tween.
    void Goto(float seconds, bool andPlay = false);

protected:
    TweenHandleBase() = default;
    explicit TweenHandleBase(std::weak_ptr<detail::Tween> tween) : m_Tween(std::move(tween)) {}
    /// The live tween to configure, or nullptr.
    detail::Tween* editable() const;

private:
    friend class TweenHandle;
    friend class SequenceHandle;
    std::shared_ptr<detail::Tween> controllable() const;
    std::weak_ptr<detail::Tween> m_Tween;
};

/// The chainable settings, returning the handle's own type.
template <class Self>
class FluentTweenHandle : public TweenHandleBase {
public:
    Self SetEase(Ease ease) {
        return with([&](detail::TweenSettings& s) { s.Curve = ease; });
    }
    /// Seconds before it starts (top-level); inside a sequence, after the start of its slot.
    Self SetDelay(float seconds) {
        return with([&](detail::TweenSettings& s) { s.Delay = std::max(seconds, 0.0f); });
    }
    /// `count` passes (-1 endless; 0 counts as 1).
    Self SetLoops(int count, LoopType type = LoopType::Restart) {
        return with([&](detail::TweenSettings& s) {
            s.Loops = count < 0 ? -1 : std::max(count, 1);
            s.Loop = type;
        });
    }
    /// The end value is an offset from the start value (read when the tween starts).
    Self SetRelative(bool relative = true) {
        return with([&](detail::TweenSettings& s) { s.Relative = relative; });
    }
    /// true: advance on real time, unaffected by the time scale.
    Self SetUpdate(bool realTime) {
        return with([&](detail::TweenSettings& s) { s.RealTime = realTime; });
    }
    Self SetId(TweenId id) {
        return with([&](detail::TweenSettings& s) { s.Id = std::move(id); });
    }
    /// The object the tween moves: kills by target find it, and its destruction ends the tween quietly.
    Self SetTarget(Object& target) {
        return with([&](detail::TweenSettings& s) {
            s.Target = Ref<Object>(&target);
            s.HasTarget = true;
        });
    }
    Self OnStart(TweenCallback callback) {
        return with([&](detail::TweenSettings& s) { s.OnStart = std::move(callback); });
    }
    /// After every step of playback.
    Self OnUpdate(TweenCallback callback) {
        return with([&](detail::TweenSettings& s) { s.OnUpdate = std::move(callback); });
    }
    Self OnComplete(TweenCallback callback) {
        return with([&](detail::TweenSettings& s) { s.OnComplete = std::move(callback); });
    }
    Self OnKill(TweenCallback callback) {
        return with([&](detail::TweenSettings& s) { s.OnKill = std::move(callback); });
    }

protected:
    FluentTweenHandle() = default;
    explicit FluentTweenHandle(std::weak_ptr<detail::Tween> tween) : TweenHandleBase(std::move(tween)) {}

private:
    template <class Change>
    Self with(Change change) {
        if (detail::Tween* tween = editable()) change(tween->Settings);
        return static_cast<Self&>(*this);
    }
};

/// A handle to any tween; every other handle converts to it.
class TweenHandle final : public FluentTweenHandle<TweenHandle> {
public:
    TweenHandle() = default;
    TweenHandle(const TweenHandleBase& other) : FluentTweenHandle(other.m_Tween) {}
    explicit TweenHandle(std::weak_ptr<detail::Tween> tween) : FluentTweenHandle(std::move(tween)) {}
};

/// A handle to a tween of one value of type T.
template <Tweenable T>
class TweenerHandle final : public FluentTweenHandle<TweenerHandle<T>> {
public:
    TweenerHandle() = default;
    explicit TweenerHandle(std::weak_ptr<detail::Tween> tween) : FluentTweenHandle<TweenerHandle>(std::move(tween)) {}

    /// Starts from `start` instead of the current value, and shows `start` at once.
    TweenerHandle From(const T& start) {
        if (detail::Tween* tween = this->editable())
            static_cast<detail::PropertyTween<detail::RuleOf<T>>*>(tween)->SetFrom(start);
        return *this;
    }
};

class SequenceHandle final : public FluentTweenHandle<SequenceHandle> {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::weak_ptr<detail::Tween> tween) : FluentTweenHandle(std::move(tween)) {}

    /// Adds `tween` at the current end.
    SequenceHandle Append(const TweenHandle& tween);
    /// Adds `tween` where the last added tween starts.
    SequenceHandle Join(const TweenHandle& tween);
    /// Adds `tween` at `at` seconds; the sequence grows to hold it.
    SequenceHandle Insert(float at, const TweenHandle& tween);
    SequenceHandle AppendInterval(float seconds);
    SequenceHandle AppendCallback(TweenCallback callback);
    /// A callback at `at` seconds; one beyond the current end extends the sequence to it.
    SequenceHandle InsertCallback(float at, TweenCallback callback);

private:
    detail::SequenceTween* sequence() const;
};

namespace Tweens {

/// Moves a value through `getter` and `setter` to `end` over `duration` seconds. Without a
/// target, whatever the setter touches must outlive the tween (or give one with SetTarget).
template <Tweenable T>
TweenerHandle<T> To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(const T&)>> setter, const T& end, float duration) {
    auto tween = std::make_shared<detail::PropertyTween<detail::RuleOf<T>>>(std::move(getter), std::move(setter),
                                                                            end, duration);
    detail::AddToCurrentEngine(tween);
    return TweenerHandle<T>(tween);
}

/// The same on a property of `target`, which becomes the tween's target. The getter and setter
/// are member pointers or callables taking the target: `To(image, &Image::Alpha, &Image::SetAlpha,
/// 0.0f, 0.2f)`. They are only ever called while the target lives.
template <class O, Tweenable T, class Get, class Set>
    requires std::derived_from<O, Object>
TweenerHandle<T> To(O& target, Get getter, Set setter, const T& end, float duration) {
    auto tween = detail::MakePropertyTween<detail::RuleOf<T>>(target, std::move(getter), std::move(setter), end,
                                                              duration);
    detail::AddToCurrentEngine(tween);
    return TweenerHandle<T>(tween);
}

/// An empty sequence to build on.
SequenceHandle Sequence();

/// Calls `call` after `seconds` of game time (or of real time). It is a tween: kills end it.
TweenHandle DelayedCall(float seconds, TweenCallback call, bool realTime = false);

}  // namespace Tweens

}  // namespace engine
