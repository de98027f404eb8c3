/*
 * Keeps the list of top-level tweens and runs updates and kills over it. Both go through
 * visitTopLevel, which lets callbacks add or kill tweens while the list is being walked: new ones
 * are appended beyond the range in progress, and dead ones stay in place until the outermost walk
 * ends and compact removes them. The current engine is a plain pointer shared by the whole
 * program, without locking.
 */
#include "platform/tween/TweenEngine.h"

#include <algorithm>
#include <iterator>

#include "platform/log/Log.h"
#include "platform/tween/TweenCore.h"

namespace engine {

namespace {
TweenEngine* s_Current = nullptr;
}

TweenEngine::~TweenEngine() {
    // Another engine may have become current in the meantime; destroying this one must not clear
    // that.
    if (s_Current == this) s_Current = nullptr;
}

TweenEngine& TweenEngine::Current() {
    if (s_Current) return *s_Current;
    static TweenEngine spare;
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Error("TweenEngine: no current engine is set; new tweens will never update");
    }
    return spare;
}

void TweenEngine::SetCurrent(TweenEngine* engine) { s_Current = engine; }

void TweenEngine::Adopt(std::shared_ptr<detail::Tween> tween) { m_Tweens.push_back(std::move(tween)); }

void TweenEngine::visitTopLevel(const std::function<void(detail::Tween&)>& visit) {
    // Counts nested walks, as when a callback in Update calls KillAll. Only the outermost walk
    // compacts; an inner one doing so would shift the entries under the outer loop's index.
    ++m_Visiting;
    const std::size_t count = m_Tweens.size();  // tweens added on the way wait for the next pass
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<detail::Tween> tween = m_Tweens[i];  // alive through its own callbacks
        if (tween->IsLive() && !tween->IsNested()) visit(*tween);
    }
    if (--m_Visiting == 0) compact();
}

void TweenEngine::compact() {
    // Nested tweens leave the list too: their sequence holds its own shared_ptr to them. The
    // partition is stable, so the survivors keep updating in the order they were added.
    const auto dead = std::stable_partition(m_Tweens.begin(), m_Tweens.end(),
                                            [](const auto& t) { return t->IsLive() && !t->IsNested(); });
    // Moved out first: freeing a tween runs destructors of its callbacks' captures, which must
    // find the list in order.
    std::vector<std::shared_ptr<detail::Tween>> gone(std::make_move_iterator(dead),
                                                      std::make_move_iterator(m_Tweens.end()));
    m_Tweens.erase(dead, m_Tweens.end());
}

void TweenEngine::Update(float scaledDelta, float unscaledDelta) {
    if (m_Updating) {
        Log::Error("TweenEngine: Update called from inside a tween callback; ignored");
        return;
    }
    m_Updating = true;
    visitTopLevel([&](detail::Tween& tween) {
        // Tested before IsPlaying, so a paused tween whose target is gone ends as well instead of
        // staying in the list.
        if (tween.TargetGone())
            tween.KillQuietly();
        else if (tween.IsPlaying())
            tween.Advance(tween.Settings.RealTime ? unscaledDelta : scaledDelta);
    });
    m_Updating = false;
}

int TweenEngine::killWhere(const std::function<bool(const detail::Tween&)>& match, bool complete) {
    int killed = 0;
    visitTopLevel([&](detail::Tween& tween) {
        if (!match(tween)) return;
        ++killed;
        tween.Kill(complete);
    });
    return killed;
}

int TweenEngine::KillAll(bool complete) {
    return killWhere([](const detail::Tween&) { return true; }, complete);
}

int TweenEngine::Kill(const TweenId& id, bool complete) {
    // Two empty ids compare equal, so without this test the call would end every tween that was
    // given no id.
    if (id.IsNone()) return 0;
    return killWhere([&](const detail::Tween& t) { return t.Settings.Id == id; }, complete);
}

int TweenEngine::KillTarget(const Object& target, bool complete) {
    return killWhere(
        [&](const detail::Tween& t) { return t.Settings.HasTarget && t.Settings.Target.Get() == &target; },
        complete);
}

bool TweenEngine::IsTweening(const TweenId& id) const {
    if (id.IsNone()) return false;
    return std::any_of(m_Tweens.begin(), m_Tweens.end(), [&](const auto& t) {
        return t->IsLive() && !t->IsNested() && t->Settings.Id == id;
    });
}

int TweenEngine::LiveCount() const {
    return static_cast<int>(std::count_if(m_Tweens.begin(), m_Tweens.end(),
                                          [](const auto& t) { return t->IsLive() && !t->IsNested(); }));
}

namespace detail {
void AddToCurrentEngine(std::shared_ptr<Tween> tween) { TweenEngine::Current().Adopt(std::move(tween)); }
}  // namespace detail

}  // namespace engine
