#pragma once
// TweenEngine: owns every live tween and advances them once per frame.
//
// - The Runtime calls Update once per frame, after the per-frame component updates. Tweens on real
//   time take the unscaled delta, the others the scaled one.
// - Tweens made or killed inside tween callbacks are safe: a tween made during Update first moves
//   on the next Update; a killed one stops at once and is freed after the iteration.
// - Kills act on top-level tweens; tweens inside a sequence end with their sequence.
// - A tween whose target is destroyed ends quietly on the next Update: no callback runs.
// - Destroying the engine frees its tweens without running any callback.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/TweenTypes.h"

namespace engine {

namespace detail {
class Tween;
}

class TweenEngine {
public:
    TweenEngine() = default;
    ~TweenEngine();
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    /// The engine that new tweens join. Without one set, an error is logged once and tweens go to
    /// a spare engine that nothing updates.
    static TweenEngine& Current();
    /// Set by the Runtime (and by tests); nullptr clears it. The engine is not owned.
    static void SetCurrent(TweenEngine* engine);

    /// Advances every playing tween; seconds of game time and of real time.
    void Update(float scaledDelta, float unscaledDelta);

    // Each returns how many tweens it ended. With `complete`, tweens that have an end jump to it
    // first (OnComplete fires); OnKill fires in every case.
    int KillAll(bool complete = false);
    int Kill(const TweenId& id, bool complete = false);
    int KillTarget(const Object& target, bool complete = false);

    /// A live tween has this id (none matches nothing).
    bool IsTweening(const TweenId& id) const;
    /// Live top-level tweens (sequences count once, with their children inside).
    int LiveCount() const;

    /// Takes ownership of a new tween; the builders call this.
    void Adopt(std::shared_ptr<detail::Tween> tween);

private:
    void visitTopLevel(const std::function<void(detail::Tween&)>& visit);
    int killWhere(const std::function<bool(const detail::Tween&)>& match, bool complete);
    void compact();

    std::vector<std::shared_ptr<detail::Tween>> m_Tweens;
    int m_Visiting = 0;
    bool m_Updating = false;
};

}  // namespace engine
