/*
 * Moves a tween's playhead and turns each move into Show calls and callbacks. Advance, Complete
 * and Goto deal with the delay, then hand a target position to moveTo, whose true result leads to
 * finish and so to Kill. A sequence's Show passes its own clock on to its children, whose moves go
 * through moveTo again, so sequences can nest. Callbacks run in the middle of these steps and may
 * kill the tween, which is why IsLive is asked again after them and the state flags are set before
 * they fire.
 */
#include "platform/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log/Log.h"

namespace engine::detail {

// ---- Tween ----

Tween::Tween(double duration) { Settings.Duration = std::max(0.0, duration); }

bool Tween::IsLive() const { return !m_Killed && (!m_Parent || m_Parent->IsLive()); }

// A nested tween's own m_Playing is ignored: the outermost sequence alone decides whether its
// children play or pause.
bool Tween::IsPlaying() const {
    return IsLive() && !m_Completed && (m_Parent ? m_Parent->IsPlaying() : m_Playing);
}

double Tween::FullDuration() const {
    if (Settings.Duration <= 0) return 0;
    if (Settings.Loops < 0) return std::numeric_limits<double>::infinity();
    return Settings.Duration * Settings.Loops;
}

void Tween::Fire(const TweenCallback& callback) {
    if (!callback) return;
    const TweenCallback call = callback;
    call();
}

// The part of a step that outlasts the delay goes to the playhead. With a delay of 0.5, 0.4 of it
// elapsed and a step of 0.25, the delay takes 0.1 and the playhead moves by 0.15.
void Tween::Advance(double seconds) {
    const double delayLeft = Settings.Delay - m_DelayElapsed;
    if (delayLeft > 0) {
        if (seconds < delayLeft) {
            m_DelayElapsed += seconds;
            return;
        }
        m_DelayElapsed = Settings.Delay;
        seconds -= delayLeft;
    }
    if (moveTo(m_Position + seconds, true)) finish();
}

void Tween::Complete() {
    if (!IsLive() || m_Completed || IsEndless()) return;
    if (TargetGone()) return KillQuietly();
    m_DelayElapsed = Settings.Delay;
    if (moveTo(FullDuration(), true)) finish();
}

void Tween::Kill(bool complete) {
    if (!IsLive()) return;
    if (TargetGone()) return KillQuietly();
    if (complete) {
        Complete();  // kills it on the way unless it is endless or already completing
        // Complete reaches Kill(false) through finish, so OnKill has already fired here and must
        // not fire twice. Called from within OnComplete, Complete does nothing, and the kill below
        // ends the tween.
        if (!IsLive()) return;
    }
    m_Killed = true;
    Fire(Settings.OnKill);
}

void Tween::Goto(double position, bool andPlay) {
    if (!IsLive() || m_Completed) return;
    if (TargetGone()) return KillQuietly();
    m_DelayElapsed = Settings.Delay;
    m_Playing = andPlay;
    if (moveTo(std::max(position, 0.0), false)) finish();
}

void Tween::finish() {
    m_Completed = true;
    Fire(Settings.OnComplete);
    Kill(false);
}

// Unlike finish, this marks the child completed without killing it, so the sequence can rewind it
// and play it again on a later pass.
void Tween::ForwardAsChild(double local, bool playback) {
    const double inner = local - Settings.Delay;
    if (inner < 0) return;
    playback = playback && !TargetGone();
    if (moveTo(inner, playback) && !m_Completed) {
        m_Completed = true;
        if (playback) Fire(Settings.OnComplete);
    }
}

void Tween::BackwardAsChild(double local) {
    m_Completed = false;
    if (!m_Started) return;
    const double inner = local - Settings.Delay;
    if (inner > 0) {
        moveTo(inner, false);
        return;
    }
    // Rewind is called directly because moveTo(0) would not do for a nested sequence already at 0:
    // its Show from 0 to 0 counts as forward and would leave the callbacks at 0 spent.
    m_Position = 0;
    m_Pass = 0;
    if (!TargetGone()) Rewind();
}

// Needs a Duration above 0. With Duration 2 and Loops 3, position 4.5 lies in pass 2; position 6
// divides to 3 but is held at 2, so the end shows as the end of the last pass. The cap comes
// before the cast because converting a double beyond int's range is undefined.
int Tween::passAt(double position) const {
    const double passes = std::floor(position / Settings.Duration);
    int pass = static_cast<int>(std::min(passes, static_cast<double>(std::numeric_limits<int>::max() - 1)));
    if (Settings.Loops > 0) pass = std::min(pass, Settings.Loops - 1);
    return std::max(pass, 0);
}

// A boundary belongs to two passes, so the caller names the pass. With Duration 2, position 2 is
// time 2 in pass 0 and time 0 in pass 1 of a restart; in pass 1 of a yoyo, position 2.5 gives 1.5.
double Tween::timeline(int pass, double position) const {
    const double d = Settings.Duration;
    const double local = std::clamp(position - pass * d, 0.0, d);
    return Settings.Loop == LoopType::Yoyo && pass % 2 == 1 ? d - local : local;
}

bool Tween::moveTo(double position, bool playback) {
    const double full = FullDuration();
    position = std::clamp(position, 0.0, full);
    // Start values are read at the first move rather than at creation, so a tween that follows
    // another in a sequence starts from the value the earlier one left.
    if (!m_Started) {
        m_Started = true;
        if (!TargetGone()) Startup();
    }
    if (playback && !m_StartFired) {
        m_StartFired = true;
        Fire(Settings.OnStart);
        if (!IsLive()) return false;
    }
    const double d = Settings.Duration;
    if (d <= 0) {
        Show(0, 0, 0, playback);
    } else if (!playback || position < m_Position) {
        const int pass = passAt(position);
        Show(timeline(m_Pass, m_Position), timeline(pass, position), pass, false);
        m_Pass = pass;
    } else {
        // Through every pass boundary in turn, so that each pass shows its end and fires its callbacks.
        while (position >= (m_Pass + 1) * d && !isLastPass(m_Pass)) {
            const double passEnd = (m_Pass + 1) * d;
            // With Duration 1, Loops 3 and a move from 0.5 to 2.5, this shows 0.5 to 1 in pass 0
            // and 0 to 1 in pass 1; the Show after the loop then takes pass 2 from 0 to 0.5.
            Show(timeline(m_Pass, m_Position), timeline(m_Pass, passEnd), m_Pass, true);
            if (!IsLive()) return false;
            const double endOfPass = timeline(m_Pass, passEnd);
            m_Position = passEnd;
            ++m_Pass;
            const double startOfNext = timeline(m_Pass, passEnd);
            if (startOfNext != endOfPass) Show(endOfPass, startOfNext, m_Pass, false);  // a restart
        }
        Show(timeline(m_Pass, m_Position), timeline(m_Pass, position), m_Pass, true);
    }
    m_Position = position;
    if (!IsLive()) return false;
    if (playback) {
        Fire(Settings.OnUpdate);
        if (!IsLive()) return false;
    }
    return position >= full;
}

// ---- SequenceTween ----

SequenceTween::SequenceTween() : Tween(0) { Settings.Curve = Ease::Linear; }

bool SequenceTween::canEdit() const {
    if (IsLive() && !IsNested() && !HasRun()) return true;
    Log::Error("Tween: a sequence can only be built before it starts, and not once it is inside another");
    return false;
}

void SequenceTween::add(Item item) {
    const auto at = std::upper_bound(m_Items.begin(), m_Items.end(), item.At,
                                     [](double time, const Item& other) { return time < other.At; });
    m_Items.insert(at, std::move(item));
}

void SequenceTween::Insert(double at, const std::shared_ptr<Tween>& child) {
    if (!canEdit()) return;
    if (!child || child.get() == this || child->IsNested() || child->HasRun() || !child->IsLive()) {
        Log::Error("Tween: only a fresh tween that is in no other sequence can join a sequence");
        return;
    }
    if (child->IsEndless()) {
        Log::Warning("Tween: an endless tween inside a sequence plays one pass");
        // Must come before the length is taken, or the child's infinite length would become the
        // sequence's Duration.
        child->Settings.Loops = 1;
    }
    at = std::max(at, 0.0);
    child->m_Parent = this;
    const double length = child->Settings.Delay + child->FullDuration();
    add({.At = at, .Length = length, .Child = child, .Call = {}});
    Settings.Duration = std::max(Settings.Duration, at + length);
    m_LastInsert = at;
}

void SequenceTween::InsertCallback(double at, TweenCallback callback) {
    if (!canEdit()) return;
    at = std::max(at, 0.0);
    add({.At = at, .Length = 0, .Child = nullptr, .Call = std::move(callback)});
    Settings.Duration = std::max(Settings.Duration, at);
}

void SequenceTween::AppendInterval(double seconds) {
    if (canEdit()) Settings.Duration += std::max(seconds, 0.0);
}

void SequenceTween::Show(double from, double to, int, bool playback) {
    const double d = Settings.Duration;
    if (d > 0 && Settings.Curve != Ease::Linear) {
        from = d * EaseValue(Settings.Curve, static_cast<float>(from / d));
        to = d * EaseValue(Settings.Curve, static_cast<float>(to / d));
    }
    // Equal times count as forward, so the callbacks at 0 are reached by a first move from 0 to 0.
    // An ease that falls for a while sends the children backwards, although the playhead advances.
    if (to >= from)
        forwardTo(to, playback);
    else
        backwardTo(to);
}

void SequenceTween::forwardTo(double to, bool playback) {
    for (Item& item : m_Items) {
        if (item.At > to) break;
        if (!item.Child) {
            if (item.Passed) continue;
            item.Passed = true;
            if (playback) {
                Fire(item.Call);
                if (!IsLive()) return;
            }
            continue;
        }
        const double local = std::min(to - item.At, item.Length);
        // A child already shown this far is left alone, which also skips finished ones, as local
        // stops at Length. One not yet passed goes on even at local 0, so it starts right at its
        // slot.
        if (item.Passed && local <= item.Position) continue;
        item.Passed = true;
        item.Position = local;
        item.Child->ForwardAsChild(local, playback);
        if (!IsLive()) return;
    }
}

// Backwards nothing fires: children return towards their start, callbacks are armed again.
// Position 0 counts as before everything, so a rewind re-arms the callbacks at 0 too.
void SequenceTween::backwardTo(double to) {
    // Latest first, so that when several children move the same property, the earliest one writes
    // last and its start value remains.
    for (auto item = m_Items.rbegin(); item != m_Items.rend(); ++item) {
        if (!item->Passed) continue;
        const bool before = to < item->At || to <= 0;
        if (item->Child) {
            const double local = std::max(to - item->At, 0.0);
            if (local < item->Position || before) {
                item->Child->BackwardAsChild(local);
                item->Position = local;
            }
        }
        if (before) item->Passed = false;
    }
}

}  // namespace engine::detail
