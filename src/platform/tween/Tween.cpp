/*
 * Implements the handles' queries, playback control and sequence building on top of weak
 * references to tweens. Each call looks its tween up again and does nothing, or answers false or
 * zero, once that tween is no longer live. Queries and building use the plain lookup; control
 * calls use a stricter one that refuses tweens inside a sequence.
 */
#include "platform/tween/Tween.h"

#include "platform/log/Log.h"

namespace engine {

// ---- handles ----

detail::Tween* TweenHandleBase::editable() const {
    const std::shared_ptr<detail::Tween> tween = m_Tween.lock();
    return tween && tween->IsLive() ? tween.get() : nullptr;  // its owner keeps it alive
}

// Returns a shared pointer, unlike editable(), so the tween outlives the control call even if a
// callback it fires makes its owner let go of it.
std::shared_ptr<detail::Tween> TweenHandleBase::controllable() const {
    std::shared_ptr<detail::Tween> tween = m_Tween.lock();
    if (!tween || !tween->IsLive()) return nullptr;
    if (tween->IsNested()) {
        Log::Error("Tween: a tween inside a sequence is controlled through its sequence");
        return nullptr;
    }
    return tween;
}

bool TweenHandleBase::IsActive() const { return editable() != nullptr; }

bool TweenHandleBase::IsPlaying() const {
    const detail::Tween* tween = editable();
    return tween && tween->IsPlaying();
}

float TweenHandleBase::Elapsed() const {
    const detail::Tween* tween = editable();
    return tween ? static_cast<float>(tween->Elapsed()) : 0.0f;
}

float TweenHandleBase::Duration() const {
    const detail::Tween* tween = editable();
    return tween ? static_cast<float>(tween->Settings.Duration) : 0.0f;
}

void TweenHandleBase::Pause() {
    if (const auto tween = controllable()) tween->SetPlaying(false);
}

void TweenHandleBase::Play() {
    if (const auto tween = controllable()) tween->SetPlaying(true);
}

void TweenHandleBase::Complete() {
    if (const auto tween = controllable()) tween->Complete();
}

void TweenHandleBase::Kill(bool complete) {
    if (const auto tween = controllable()) tween->Kill(complete);
}

void TweenHandleBase::Goto(float seconds, bool andPlay) {
    if (const auto tween = controllable()) tween->Goto(seconds, andPlay);
}

// The cast is unchecked: a SequenceHandle must be made from a SequenceTween, as Sequence() does.
detail::SequenceTween* SequenceHandle::sequence() const {
    return static_cast<detail::SequenceTween*>(editable());
}

SequenceHandle SequenceHandle::Insert(float at, const TweenHandle& tween) {
    if (detail::SequenceTween* s = sequence()) s->Insert(at, tween.m_Tween.lock());
    return *this;
}

SequenceHandle SequenceHandle::Append(const TweenHandle& tween) {
    // The duration so far is the current end, so the order of building calls decides where each
    // child starts.
    if (detail::SequenceTween* s = sequence()) s->Insert(s->Settings.Duration, tween.m_Tween.lock());
    return *this;
}

SequenceHandle SequenceHandle::Join(const TweenHandle& tween) {
    // After appending a 1-second and then a 2-second tween, a joined one starts at 1 second,
    // beside the second.
    if (detail::SequenceTween* s = sequence()) s->Insert(s->LastInsertTime(), tween.m_Tween.lock());
    return *this;
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) {
    if (detail::SequenceTween* s = sequence()) s->AppendInterval(seconds);
    return *this;
}

SequenceHandle SequenceHandle::AppendCallback(TweenCallback callback) {
    if (detail::SequenceTween* s = sequence()) s->InsertCallback(s->Settings.Duration, std::move(callback));
    return *this;
}

SequenceHandle SequenceHandle::InsertCallback(float at, TweenCallback callback) {
    if (detail::SequenceTween* s = sequence()) s->InsertCallback(at, std::move(callback));
    return *this;
}

// ---- builders ----

namespace Tweens {

SequenceHandle Sequence() {
    // The engine must take ownership before this local pointer goes, because the returned handle
    // holds the sequence only weakly.
    auto sequence = std::make_shared<detail::SequenceTween>();
    detail::AddToCurrentEngine(sequence);
    return SequenceHandle(sequence);
}

TweenHandle DelayedCall(float seconds, TweenCallback call, bool realTime) {
    // The wait is a sequence holding nothing but an interval, and the call is its completion
    // callback. Killing it without completing therefore drops the call.
    return Sequence().AppendInterval(seconds).SetUpdate(realTime).OnComplete(std::move(call));
}

}  // namespace Tweens

}  // namespace engine
