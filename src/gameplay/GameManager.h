#pragma once
// GameManager: the game's own game flow on top of GameManagerBase.
//
// - Levels: every load sets gravity and the fog, tears down the level and player instances and
//   makes the next ones from the configured templates. Level 1 is the tutorial (when used), every
//   NLevelForBonus-th level the bonus template, the others an ordinary template picked in sequence
//   or at random. A load for the level already made (a replay: first load after launch, restart,
//   reset without progress) keeps the stored template and player template.
// - Each launch resumes at the highest level reached.
// - One real-time second after a level ends the win screen opens (and the persisted level rises)
//   or the lose screen opens. These are real-time delayed calls of the tween engine, so every reset
//   (which kills all tweens) cancels them.
// - GoNext, called by the win screen, resets the game, which loads the next level; after every
//   NLevelForGifts-th level it first opens the reward window and waits until that has closed. A reset
//   from elsewhere while it waits supersedes it.
// - A restart counts a failed attempt and reloads the same level; bullet time slows the game for
//   1.25 real seconds.
#include <functional>
#include <string_view>

#include "core/GameManagerBase.h"
#include "platform/assets/Fields.h"

namespace Project::Core {
class LevelController;
class PlayerController;
}  // namespace Project::Core
namespace Project::Util {
class CameraBehaviour;
}
namespace Project::UI {
class RewardWindow;
}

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
    static constexpr float k_EarthGravity = -9.81f;
    /// Fog density units per second of the fog sequence.
    static constexpr float k_FogSpeed = 0.5f;

    /// Root of the level instance in the scene; none between teardown and creation.
    engine::Ref<Project::Core::LevelController> LevelController;
    /// The player instance in the scene.
    engine::Ref<Project::Core::PlayerController> PlayerController;
    /// The camera rig, found on creation.
    engine::Ref<Project::Util::CameraBehaviour> CameraBehaviour;
    /// The reward window found by the last ShowRewardWindow.
    engine::Ref<Project::UI::RewardWindow> RewardWindow;
    /// The level number the current level instance was made for; tells a replay from a new level.
    int CurrentLevel = 0;
    GameoverState GameOverState = GameoverState::Fallen;

    /// After the base: the persisted level becomes the highest level reached; finds the rig and
    /// any level or player already in the scene.
    void OnAwakeEvent() override;

    using GameManagerBase::GameOver;
    /// Records the kind of failure (with the failure haptic), then fails the level.
    void GameOver(GameoverState i_GameoverState, bool i_ForceNoContinue = false);

    void LevelLoaded() override;
    void LevelStarted() override;
    void LevelCompleted() override;
    void LevelFailed() override;
    void LevelFailedNoContinue() override;
    void LevelContinue() override;
    /// Both resets end a running slow motion first: the next level plays at normal speed.
    void ResetGame() override;
    void ResetLevel() override;

    /// Called by the win screen when the player leaves it: the next level. The flag says whether a
    /// video was watched; nothing depends on it.
    void GoNext(bool i_PreviouselyViewAds);
    /// Opens the first active reward window of the scene, if there is one.
    void ShowRewardWindow();
    /// Restarts the current level as a failed attempt.
    void RestartLevel();
    /// Rewarded-video entry point: there are no ads, so the reward is granted at once.
    void WatchAdReward(const std::function<void()>& i_SuccessAction, const std::function<void()>& i_FailAction,
                       std::string_view i_PlacementId);
    /// Slow motion for 1.25 real seconds; a running one is stopped first.
    void BulletTimeEffect();
    /// Global time scale, with the physics step scaled along (0.02 s at scale 1).
    void SetTime(float i_Scale);

private:
    void prepareEnvironment();
    void startFog(float target);
    void createLevel();
    /// The template of level `level`; `isNewLevel` moves the stored ordinary-template index on.
    const engine::TemplateRef* chooseLevelTemplate(int level, bool isNewLevel);
    void spawnPlayer();
    void openLoseScreenLater();
    void endSlowMotion();

    engine::RoutineHandle c_BulletTime;
    engine::RoutineHandle c_GoNext;
    engine::RoutineHandle c_Fog;
};

}  // namespace TessalySDKSlim
