/*
 * Plays the game from one coroutine, play(), which watches the game's state frame by frame and
 * answers with scripted touches. Each pass of its main loop is one try at a level, from the
 * welcome screen to the next button or a restart. FindObject and ScreenCentre turn button paths
 * into touch points, while TargetDrag works out the finger's path for an obstacle. Every Down is
 * followed by a frame's wait before any Up, so a press and its release fall in different frames.
 * Touches must be set before the routine runs, because its first statement reads the screen size
 * from it.
 */
#include "AutoPlayer.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/Managers.h"
#include "core/SplashScreenManager.h"
#include "gameplay/BallShooter.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelController.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "state/StorageManager.h"
#include "ui/rateus/RateUsPopUp.h"
#include "ui/screens/LoseScreen.h"
#include "ui/screens/MenuManager.h"
#include "ui/screens/WinScreen.h"

namespace app {

using TessalySDKSlim::GameManager;
using TessalySDKSlim::GameManagerV1::eGameState;

namespace {

// Paths for FindObject: the first name may sit at any depth in the scene, and the rest are
// followed child by child from there.
constexpr std::string_view k_NextButton = "Screens/Win/Root/Next";
constexpr std::string_view k_LoseRestartButton = "Screens/Lose/Root/Restart";
constexpr std::string_view k_RestartButton = "IngameHUD/Restart/Button";
constexpr std::string_view k_RateUsLater = "RateUs/Canvas/Panel/Later";
constexpr std::string_view k_GiftWindow = "RewardWindow/Canvas/Root";
constexpr std::string_view k_GiftGet = "RewardWindow/Canvas/Root/Get/Button";
constexpr std::string_view k_GiftClaim = "RewardWindow/Canvas/Root/Claim/Button";
constexpr std::string_view k_GiftLose = "RewardWindow/Canvas/Root/Lose/Button";
/// Real seconds a level may take from the start tap to the winning ball.
constexpr double k_LevelTime = 20;
/// Seconds of dragging one obstacle before it moves on.
constexpr double k_DragTime = 5;
/// Seconds between taps on a launcher that waits for them.
constexpr float k_TapInterval = 1;

GameManager& game() { return *GameManager::Instance(); }
template <class Screen>
bool screenOpen() {
    return TessalySDKSlim::MenuManagerV1::MenuManagerBase::Instance()->IsScreenOpened<Screen>();
}
bool winScreenOpen() { return screenOpen<Project::UI::Screen_Win>(); }
// Both states count as a loss, so play() stops shooting as soon as either is reached and waits for
// the lose screen separately.
bool failed() {
    return game().GameState == eGameState::GamePreOver || game().GameState == eGameState::GameOver;
}
double now() { return engine::Time::RealtimeSinceStartup(); }
// With no splash screen object there is nothing to wait for, so null reads as not running.
bool splashRunning() {
    const TessalySDKSlim::SplashScreenManager* splash = TessalySDKSlim::Managers::Instance()->SplashScreen.Get();
    return splash && !splash->IsFinished;
}
bool rateUsShowing() {
    const TessalySDKSlim::InteractionManager* interaction = TessalySDKSlim::Managers::Instance()->InteractionManager.Get();
    return interaction && interaction->RateUsPopup && interaction->RateUsPopup->IsShowing();
}

}  // namespace

// For "Screens/Win/Root/Next" this searches the scene for "Screens", then steps through "Win",
// "Root" and "Next". The first object matching the opening name is the only one followed: if a
// later name is missing under it, the result is nullptr.
engine::GameObject* FindObject(const engine::Scene& scene, std::string_view path) {
    const std::size_t slash = path.find('/');
    // Without a slash the position is npos, so the substring is the whole path and nothing is left
    // to walk.
    const std::string_view first = path.substr(0, slash);
    engine::Transform* at = nullptr;
    for (engine::Transform* root : scene.Roots()) {
        // The root's own name is compared as well as its descendants, so a path may begin at a
        // root object.
        at = root->Name() == first ? root : engine::FindDeepChild(*root, first);
        if (at) break;
    }
    std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
    // A child that is not found makes the pointer null, which ends the walk and becomes the
    // result.
    while (at && !rest.empty()) {
        const std::size_t next = rest.find('/');
        at = at->Find(rest.substr(0, next));
        rest = next == std::string_view::npos ? "" : rest.substr(next + 1);
    }
    return at ? &at->GetGameObject() : nullptr;
}

// Averages two opposite corners of the rectangle. The object must have a RectTransform, since the
// component is used without a check.
engine::Vector2 ScreenCentre(const engine::GameObject& ui) {
    const auto corners = ui.GetComponent<engine::RectTransform>()->WorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

engine::Vector2 ScreenPoint(const engine::Scene& scene, const engine::Vector3& world) {
    const engine::Vector3 p = engine::Camera::Main(scene)->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// The starting distance goes into m_Last, so the first Next() has a value to compare with before
// the finger has moved.
TargetDrag::TargetDrag(Project::Core::DynamicObjects& obstacle, engine::Vector2 finger, float pixelsPerStep)
    : m_Obstacle(&obstacle), m_Finger(finger), m_Last(OffTarget(obstacle)) {
    const engine::Vector3 none{0, 0, 0};
    // An obstacle with any horizontal rotation or offset is dragged sideways, any other
    // vertically. The step starts out positive, and Next() reverses it if that proves to be the
    // wrong way.
    const bool horizontal = obstacle.Horizontal().EulerAngles != none || obstacle.Horizontal().Position != none;
    m_Step = horizontal ? engine::Vector2{pixelsPerStep, 0} : engine::Vector2{0, pixelsPerStep};
}

// The null test comes first because OffTarget reads the obstacle. Next() has no such test, so ask
// Arrived() before each call to it, as play() does.
bool TargetDrag::Arrived() const { return !m_Obstacle || m_Obstacle->InPlaced || OffTarget(*m_Obstacle) < k_OnTarget; }

engine::Vector2 TargetDrag::Next() {
    // A finger move shows on the obstacle a frame later when the finger is moved from inside the
    // frame (a routine): the step after a turn still sees the old direction's last move, so it does
    // not judge.
    const float off = OffTarget(*m_Obstacle);
    if (m_JustTurned)
        m_JustTurned = false;
    else if (off > m_Last)
        m_Step = -m_Step, m_JustTurned = true;
    // Stored on the skipped step too, so the next comparison starts from the late reading and not
    // from the one that caused the turn.
    m_Last = off;
    m_Finger += m_Step;
    return m_Finger;
}

// Adds angle and distance into one score: half a degree and 0.04 units give 0.5 + 0.4 = 0.9, which
// is under k_OnTarget. The obstacle's Reference must be set; play() passes over obstacles without
// one.
float TargetDrag::OffTarget(const Project::Core::DynamicObjects& obstacle) {
    const engine::Transform& at = obstacle.GetTransform();
    const engine::Transform& target = obstacle.Reference->GetTransform();
    return engine::Math::Angle(at.Rotation(), target.Rotation()) + 10 * glm::length(at.Position() - target.Position());
}

void AutoPlayer::Start() { StartRoutine(play()); }

// Throws instead of returning null, so play() can use the result directly and a wrong path is
// named in the error.
engine::GameObject& AutoPlayer::ui(std::string_view path) const {
    engine::GameObject* found = FindObject(GetGameObject().GetScene(), path);
    if (!found) throw std::runtime_error("the autoplayer needs the scene object " + std::string(path));
    return *found;
}

void AutoPlayer::report(int level, const std::string& name, const std::string& outcome) const {
    if (Progress) std::fprintf(Progress, "Level %d (%s): %s\n", level, name.c_str(), outcome.c_str());
}

// A loss or a timeout goes back to the top with m_Won unchanged, while a win resets the tries.
// With Levels 2 and Tries 3, a loss, a win and three more losses end the run at m_Won 1: Done() is
// then true and Succeeded() false.
engine::Routine AutoPlayer::play() {
    // Scales with the width so that a drag covers the same share of any screen: 540 pixels wide
    // gives 4 pixels a frame.
    const float step = 8 * Touches->ScreenSize().x / 1080;  // a finger's pace: 8 pixels a frame at 1080 wide
    int tries = 0;
    std::string met;  // what the level met besides its own play, for its line
    if (splashRunning()) met += "; waited for the splash";
    while (splashRunning()) co_await engine::NextFrame();
    while (m_Won < Levels && tries < Tries) {
        ++tries;
        // All three must hold: the level controller is read just below for its name and obstacles,
        // and an active welcome screen alone does not show that it is there.
        while (!(ui(k_Welcome).ActiveInHierarchy() && game().LevelController && game().GameState == eGameState::Idle))
            co_await engine::NextFrame();
        co_await engine::WaitForSecondsRealtime(0.5f);  // the welcome screen fades in
        const int level = TessalySDKSlim::StorageManager::Instance()->CurrentLevel();
        const std::string name = game().LevelController->Name();
        // Taken before the tap, as both the level's time limit and the reported winning time count
        // from here.
        const double started = now();
        Touches->Down(ScreenCentre(ui(k_StartButton)));
        co_await engine::NextFrame();
        Touches->Up();
        while (ui(k_Welcome).ActiveInHierarchy()) co_await engine::NextFrame();  // it takes presses while it fades

        // Walks a copy of the list, because the loop waits across frames and the level could
        // change its own list meanwhile.
        for (const auto& obstacle : std::vector(game().LevelController->DynamicObjects)) {
            if (!obstacle || obstacle->InPlaced || !obstacle->Reference) continue;
            // The finger goes down on the obstacle's own screen position, so the press lands on it
            // before the drag begins.
            TargetDrag drag(*obstacle, ScreenPoint(GetGameObject().GetScene(), obstacle->GetTransform().Position()), step);
            Touches->Down(drag.Finger());
            co_await engine::NextFrame();
            for (const double until = now() + k_DragTime; !drag.Arrived() && now() < until;) {
                Touches->Move(drag.Next());
                co_await engine::NextFrame();
            }
            Touches->Up();
            co_await engine::NextFrame();
        }

        // A launcher that does not shoot by itself fires on a tap: the cannon takes it in every mode.
        while (game().GameState != eGameState::Finished && !failed() && now() < started + k_LevelTime) {
            const Project::Core::BallShooter* shooter = game().LevelController->BallShooter.Get();
            // With no launcher, or one already shooting, there is nothing to tap, so only the
            // state is watched.
            if (!shooter || shooter->IsShooting()) {
                co_await engine::NextFrame();
                continue;
            }
            Touches->Down(ScreenPoint(GetGameObject().GetScene(), shooter->GetTransform().Position()));
            co_await engine::NextFrame();
            Touches->Up();
            co_await engine::WaitForSecondsRealtime(k_TapInterval);
        }
        // Tested before the timeout below, since a failed level is not Finished either and would
        // otherwise get the in-game restart.
        if (failed()) {
            // The restart button shows after the continue offer's delay and pops in; a tap before misses it.
            const engine::GameObject& restart = ui(k_LoseRestartButton);
            while (!(screenOpen<Project::UI::Screen_Lose>() && restart.ActiveInHierarchy() &&
                     restart.GetComponent<engine::Button>()->Interactable() && restart.GetTransform().LocalScale().x >= 1))
                co_await engine::NextFrame();
            report(level, name, "met the lose screen, restarting");
            Touches->Down(ScreenCentre(ui(k_LoseRestartButton)));
            co_await engine::NextFrame();
            Touches->Up();
            continue;
        }
        if (game().GameState != eGameState::Finished) {
            report(level, name, "no ball scored in time, restarting");
            Touches->Down(ScreenCentre(ui(k_RestartButton)));
            co_await engine::NextFrame();
            Touches->Up();
            continue;
        }
        // Measured before the win screen and popups, so waiting for them does not count as play.
        const double won = now() - started;
        while (!winScreenOpen()) co_await engine::NextFrame();
        co_await engine::WaitForSecondsRealtime(1.0f);
        if (rateUsShowing()) {  // asked on a win: "later", as most players answer
            Touches->Down(ScreenCentre(ui(k_RateUsLater)));
            co_await engine::NextFrame();
            Touches->Up();
            while (rateUsShowing()) co_await engine::NextFrame();
            met += "; rate-us popup answered later";
        }
        Touches->Down(ScreenCentre(ui(k_NextButton)));
        co_await engine::NextFrame();
        Touches->Up();
        while (winScreenOpen()) co_await engine::NextFrame();
        // After a gift level the gift window: the chest opened and claimed when offered, else "LOSE IT".
        if (ui(k_GiftWindow).ActiveInHierarchy()) {
            // The payout is the difference in the stash: 120 before and 170 after is reported as
            // +50 coins.
            const int before = TessalySDKSlim::StorageManager::Instance()->CoinStash();
            co_await engine::WaitForSecondsRealtime(1.0f);  // it fades in and arms its offer
            const bool offered = ui(k_GiftGet).GetComponent<engine::Button>()->Interactable();
            // An offered gift takes two taps in order, get and then claim; otherwise a single tap
            // on lose closes the window.
            for (const std::string_view button : offered ? std::vector{k_GiftGet, k_GiftClaim} : std::vector{k_GiftLose}) {
                // Checked anew for each button, because claim need not be ready at the moment get
                // is tapped.
                const auto ready = [this, button] {
                    const engine::GameObject& target = ui(button);
                    return target.ActiveInHierarchy() && target.GetComponent<engine::Button>()->Interactable();
                };
                while (!ready()) co_await engine::NextFrame();
                Touches->Down(ScreenCentre(ui(button)));
                co_await engine::NextFrame();
                Touches->Up();
            }
            while (ui(k_GiftWindow).ActiveInHierarchy()) co_await engine::NextFrame();
            const int paid = TessalySDKSlim::StorageManager::Instance()->CoinStash() - before;
            met += offered ? "; gift chest opened, +" + std::to_string(paid) + " coins" : "; gift lost";
        }
        // Counted once the win screen and any gift window have closed, so the last win does not
        // end the run with one still open.
        ++m_Won;
        tries = 0;
        char outcome[64];
        std::snprintf(outcome, sizeof outcome, "won in %.1f s; %d coins", won,
                      TessalySDKSlim::StorageManager::Instance()->CoinStash());
        report(level, name, outcome + met);
        // Cleared only after a win, so a note made before a failed try, such as the splash wait,
        // appears on the line of the win that follows.
        met.clear();
    }
    // Set whether the levels were won or the tries ran out; the frame loop stops on it.
    m_Done = true;
}

}  // namespace app
