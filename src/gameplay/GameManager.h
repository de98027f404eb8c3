#pragma once
// GameManager: the game's own game flow on top of GameManagerBase. Resumes at the highest level
// reached, opens the win screen (and raises the persisted level) or the lose screen one real-time
// second after a level ends, restarts a level as a failed attempt, and runs the slow-motion effect.
// The one-second steps are real-time delayed calls of the tween engine, so every reset (which kills
// all tweens) cancels them.
#include <functional>
#include <string_view>

#include "core/GameManagerBase.h"

namespace TessalySDKSlim {

/// Kind of the last failure; read by the lose screen.
enum class GameoverState : int { Fallen = 0 };

class GameManager final : public GameManagerV1::GameManagerBase {
    DEFLECT_COMPONENT(GameManager)
public:
    static constexpr float k_ScreenDelaySeconds = 1.0f;
    static constexpr float k_DefaultFixedDeltaTime = 0.02f;
    static constexpr float k_BulletTimeScale = 0.1f;
    static constexpr float k_BulletTimeSeconds = 1.25f;

    /// The level number the current level instance was made for; tells a replay from a new level.
    int CurrentLevel = 0;
    GameoverState GameOverState = GameoverState::Fallen;

    /// After the base: the persisted level becomes the highest level reached.
    void OnAwakeEvent() override;

    using GameManagerBase::GameOver;
    /// Records the kind of failure, then fails the level.
    void GameOver(GameoverState i_GameoverState, bool i_ForceNoContinue = false);

    void ResetGame() override;
    void LevelCompleted() override;
    void LevelFailed() override;
    void LevelFailedNoContinue() override;

    /// Restarts the current level as a failed attempt.
    void RestartLevel();
    /// Rewarded-video entry point: there are no ads, so the reward is granted at once.
    void WatchAdReward(const std::function<void()>& i_SuccessAction, const std::function<void()>& i_FailAction,
                       std::string_view i_PlacementId);
    /// Slow motion for 1.25 real seconds; a running one is stopped first.
    void BulletTimeEffect();
    /// Global time scale, with the physics step scaled along.
    void SetTime(float i_Scale);

private:
    void openScreenLater(std::string_view screenName);

    engine::RoutineHandle c_BulletTime;
};

}  // namespace TessalySDKSlim
