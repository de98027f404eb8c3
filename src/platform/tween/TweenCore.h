#pragma once
// Internals of the tween engine: the tween base with its playhead, sequences and property tweens.
// Game code uses the handles and builders of Tween.h.
//
// Time model. A tween's playhead runs from 0 to Duration x Loops seconds, delay excluded. Each pass
// maps the playhead onto the timeline of one pass (0..Duration; backwards on the odd passes of a
// yoyo), and Show moves the visible state along that timeline. Forward playback walks through
// every pass in turn, so a sequence's callbacks fire once per pass; jumps (Goto, rewinds) go
// straight to the target and fire nothing.
//
// A sequence places its children at absolute times of its own clock, so a chained step starts
// exactly where the step before it ended, whatever the frame steps were: nothing drifts.
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/ext/quaternion_exponential.hpp>

#include "platform/math/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"

namespace engine::detail {

struct TweenSettings {
    double Duration = 0;  // seconds of one pass
    double Delay = 0;     // seconds before the first pass; inside a sequence, after the slot's start
    int Loops = 1;        // passes; -1 endless
    LoopType Loop = LoopType::Restart;
    Ease Curve = Ease::OutQuad;
    bool Relative = false;  // the end value is an offset from the start value
    bool RealTime = false;  // advances on unscaled time
    TweenId Id;
    Ref<Object> Target;      // the object whose property moves
    bool HasTarget = false;  // a target was given, so losing it ends the tween
    TweenCallback OnStart, OnUpdate, OnComplete, OnKill;
};

class SequenceTween;

class Tween {
public:
    explicit Tween(double duration);
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    TweenSettings Settings;

    /// Neither killed nor inside a killed sequence.
    bool IsLive() const;
    bool IsNested() const { return m_Parent != nullptr; }
    bool IsPlaying() const;
    /// Stepped or moved at least once; from then on it can no longer join a sequence.
    bool HasRun() const { return m_Started || m_DelayElapsed > 0; }
    bool TargetGone() const { return Settings.HasTarget && !Settings.Target; }
    bool IsEndless() const { return Settings.Duration > 0 && Settings.Loops < 0; }
    /// Seconds of all passes, delay excluded; infinity when endless.
    double FullDuration() const;
    /// Seconds played, all passes together, delay excluded.
    double Elapsed() const { return m_Position; }

    // Control of a top-level tween; the engine and the handles call these.
    void Advance(double seconds);
    /// Plays to the end at once (callbacks on the way fire). Endless tweens have no end: nothing happens.
    void Complete();
    /// Ends the tween, after completing it when asked (and it has an end). OnKill fires.
    void Kill(bool complete);
    /// Ends the tween without any callback: for a tween whose target is gone.
    void KillQuietly() { m_Killed = true; }
    /// Jumps the playhead, skipping any delay left; pauses unless `andPlay`. Reaching the end completes.
    void Goto(double position, bool andPlay);
    void SetPlaying(bool playing) { m_Playing = playing; }

    // Driving by a sequence; `local` is seconds from the start of the child's slot, its delay included.
    void ForwardAsChild(double local, bool playback);
    void BackwardAsChild(double local);

protected:
    /// Reads the start values; runs once, when the tween first moves.
    virtual void Startup() = 0;
    /// Shows timeline time `to` of pass `pass`, coming from `from`. A zero-length tween shows its end.
    virtual void Show(double from, double to, int pass, bool playback) = 0;
    /// Shows the very start, before anything of the tween has happened.
    virtual void Rewind() = 0;

    /// Calls a copy, so a callback that replaces itself through a handle stays safe.
    static void Fire(const TweenCallback& callback);

private:
    friend class SequenceTween;
    /// Moves the playhead; true when it reached the end and the tween is still live.
    bool moveTo(double position, bool playback);
    void finish();
    bool isLastPass(int pass) const { return Settings.Loops > 0 && pass >= Settings.Loops - 1; }
    int passAt(double position) const;
    double timeline(int pass, double position) const;

    SequenceTween* m_Parent = nullptr;  // the owner, when nested
    double m_Position = 0;
    double m_DelayElapsed = 0;
    int m_Pass = 0;
    bool m_Started = false;  // start values read
    bool m_StartFired = false;
    bool m_Completed = false;
    bool m_Killed = false;
    bool m_Playing = true;
};

/// Children and callbacks at times of one clock. Sequences play linearly unless given an ease,
/// which then bends the clock itself.
class SequenceTween final : public Tween {
public:
    SequenceTween();

    /// Puts `child` at `at` seconds. Refused, with an error line, for anything but a fresh
    /// top-level tween, or when this sequence has started; the child then carries on by itself.
    void Insert(double at, const std::shared_ptr<Tween>& child);
    /// A callback at `at`; one beyond the current end extends the sequence to it.
    void InsertCallback(double at, TweenCallback callback);
    void AppendInterval(double seconds);
    /// Where the last inserted child starts (a joined child starts there too).
    double LastInsertTime() const { return m_LastInsert; }

protected:
    void Startup() override {}
    void Show(double from, double to, int pass, bool playback) override;
    void Rewind() override { backwardTo(0); }

private:
    struct Item {
        double At = 0;
        double Length = 0;  // the child's delay and passes; 0 for a callback
        std::shared_ptr<Tween> Child;
        TweenCallback Call;
        double Position = 0;  // the child's local time last shown
        bool Passed = false;  // reached by the playhead since the last rewind
    };
    bool canEdit() const;
    void add(Item item);
    void forwardTo(double to, bool playback);
    void backwardTo(double to);

    std::vector<Item> m_Items;  // by time; insertion order among equal times
    double m_LastInsert = 0;
};

// ---- value rules: how a property tween's start and end make its value ----

template <class T>
concept LinearValue = std::same_as<T, float> || std::same_as<T, Vector2> || std::same_as<T, Vector3> ||
                      std::same_as<T, Vector4>;

template <LinearValue T>
struct LerpRule {
    using Value = T;
    using End = T;
    struct Path {
        T Start{}, Finish{}, Step{};
    };
    static Path Make(const T& start, const T& end, bool relative) {
        const T finish = relative ? start + end : end;
        return {start, finish, finish - start};
    }
    /// Blended as (1 - e) a + e b, so e = 0 and e = 1 give the end points exactly.
    static T At(const Path& p, int pass, float e) {
        const T shift = p.Step * static_cast<float>(pass);
        return (p.Start + shift) * (1 - e) + (p.Finish + shift) * e;
    }
};

struct ColorRule {
    using Value = Color;
    using End = Color;
    using Path = LerpRule<Vector4>::Path;
    static Path Make(const Color& start, const Color& end, bool relative) {
        return LerpRule<Vector4>::Make(vec(start), vec(end), relative);
    }
    static Color At(const Path& p, int pass, float e) {
        const Vector4 v = LerpRule<Vector4>::At(p, pass, e);
        return {v.x, v.y, v.z, v.w};
    }
    static Vector4 vec(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};

/// Rotations the short way round (never more than half a turn); relative ends turn about the
/// start's own axes.
struct QuaternionRule {
    using Value = Quaternion;
    using End = Quaternion;
    struct Path {
        Quaternion Start{1, 0, 0, 0}, Finish{1, 0, 0, 0}, Step{1, 0, 0, 0};
    };
    static Path Make(const Quaternion& start, const Quaternion& end, bool relative) {
        Quaternion finish = relative ? start * end : end;
        if (glm::dot(start, finish) < 0) finish = -finish;
        return {start, finish, glm::normalize(finish * glm::inverse(start))};
    }
    static Quaternion At(const Path& p, int pass, float e) {
        const Quaternion q = e == 0 ? p.Start : e == 1 ? p.Finish : glm::slerp(p.Start, p.Finish, e);
        return pass == 0 ? q : glm::normalize(glm::pow(p.Step, static_cast<float>(pass)) * q);
    }
};

/// Euler angles (degrees) added about the object's own axes, all three scaled together by the
/// progress; always relative to the start.
struct AxisAddRule {
    using Value = Quaternion;
    using End = Vector3;
    struct Path {
        Quaternion Start{1, 0, 0, 0};
        Vector3 Turn{0};
    };
    static Path Make(const Quaternion& start, const Vector3& turn, bool) { return {start, turn}; }
    static Quaternion At(const Path& p, int pass, float e) {
        return p.Start * Math::Euler(p.Turn * (static_cast<float>(pass) + e));
    }
};

template <class T>
struct DefaultRule;
template <LinearValue T>
struct DefaultRule<T> {
    using Type = LerpRule<T>;
};
template <>
struct DefaultRule<Color> {
    using Type = ColorRule;
};
template <>
struct DefaultRule<Quaternion> {
    using Type = QuaternionRule;
};

template <class T>
using RuleOf = typename DefaultRule<T>::Type;

/// One property driven through a getter and a setter.
template <class Rule>
class PropertyTween final : public Tween {
public:
    using Value = typename Rule::Value;
    using End = typename Rule::End;

    PropertyTween(std::function<Value()> getter, std::function<void(const Value&)> setter, const End& end,
                  double duration)
        : Tween(duration), m_Get(std::move(getter)), m_Set(std::move(setter)), m_End(end) {}

    /// Starts from `start` instead of the current value, and shows it at once.
    void SetFrom(const Value& start) {
        m_From = start;
        if (!TargetGone()) m_Set(start);
    }

protected:
    void Startup() override { m_Path = Rule::Make(m_From ? *m_From : m_Get(), m_End, Settings.Relative); }
    void Show(double, double to, int pass, bool) override {
        const double d = Settings.Duration;
        apply(pass, d > 0 ? EaseValue(Settings.Curve, static_cast<float>(to / d)) : 1.0f);
    }
    void Rewind() override { apply(0, 0); }

private:
    void apply(int pass, float progress) {
        if (TargetGone()) return;
        m_Set(Rule::At(m_Path, Settings.Loop == LoopType::Incremental ? pass : 0, progress));
    }

    std::function<Value()> m_Get;
    std::function<void(const Value&)> m_Set;
    End m_End;
    std::optional<Value> m_From;
    typename Rule::Path m_Path{};
};

/// A property tween on `target`: the getter and setter (member pointers or callables taking the
/// target) only ever see the target alive, since the tween checks it before every use.
template <class Rule, class O, class Get, class Set>
    requires std::derived_from<O, Object>
std::shared_ptr<PropertyTween<Rule>> MakePropertyTween(O& target, Get getter, Set setter,
                                                       const typename Rule::End& end, double duration) {
    using Value = typename Rule::Value;
    O* object = &target;
    auto tween = std::make_shared<PropertyTween<Rule>>(
        [object, getter] { return static_cast<Value>(std::invoke(getter, *object)); },
        [object, setter](const Value& value) { std::invoke(setter, *object, value); }, end, duration);
    tween->Settings.Target = Ref<Object>(object);
    tween->Settings.HasTarget = true;
    return tween;
}

/// Hands a new tween to the current engine, which owns it from then on.
void AddToCurrentEngine(std::shared_ptr<Tween> tween);

}  // namespace engine::detail
