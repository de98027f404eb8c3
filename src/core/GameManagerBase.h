#pragma once
// GameManagerBase: the game-flow state machine. Holds the game state and the continues used,
// counts the per-launch attempts in storage, reports each level milestone to analytics and
// publishes it through ten static callback lists that live as long as the process.
//
// Only pause and unpause check the state they start from; every other operation is accepted in any
// state. The concrete GameManager overrides the level operations and calls these at the points it
// documents.
#include <functional>
#include <string_view>

#include "core/CallbackList.h"
#include "core/ExecutionOrder.h"
#include "core/Singleton.h"

namespace TessalySDKSlim {
class GameManager;
}

namespace TessalySDKSlim::GameManagerV1 {

enum class eGameState : int {
    Idle = 0,
    Playing = 1,
    Paused = 2,
    GamePreOver = 3,  // failed; a continue may still be offered
    GameOver = 4,     // failed with no continue left
    Finished = 5,     // completed
    IsReloading = 6,  // no operation enters it
};

using GameEvent = std::function<void()>;
using LevelEvent = std::function<void()>;
using GameEventList = CallbackList<>;
using LevelEventList = CallbackList<>;

class GameManagerBase : public Singleton<TessalySDKSlim::GameManager> {
public:
    static constexpr int k_ExecutionOrder = eExecutionOrder::GameManager;

    eGameState GameState = eGameState::Idle;
    /// Continues used in the current level.
    int CurrContinueAmount = 0;
    /// When true each operation writes its log line.
    bool ShowLogs = false;

    static inline GameEventList OnGameReset;
    static inline GameEventList OnGamePause;
    static inline GameEventList OnGameUnPause;
    static inline GameEventList OnLevelReset;
    static inline LevelEventList OnLevelContinue;
    static inline LevelEventList OnLevelStarted;
    static inline LevelEventList OnLevelCompleted;
    static inline LevelEventList OnLevelLoaded;
    static inline LevelEventList OnLevelFailed;
    static inline LevelEventList OnLevelFailedNoContinue;

    /// Continues offered per level: the remote value "MaxContinueAmount".
    int MaxContinueAmount() const;
    void SetMaxContinueAmount(int value);

    /// Frame rate 60, both session attempt counters zeroed, then Reset.
    void OnAwakeEvent() override;
    /// Loads the first level.
    void Start() override;
    /// Listens to remote-settings updates while enabled.
    void OnEnable() override;
    void OnDisable() override;
    void Describe(engine::Fields& f) override;

    /// Called when the remote values were fetched; a subclass may react.
    virtual void OnFirebaseRemotConfigUpdated(bool i_IsUpdated);
    /// Fails the level: with a continue left (and not forced) LevelFailed, else LevelFailedNoContinue.
    virtual void GameOver(bool i_ForceNoContinue = false);
    virtual void ResetGame();
    virtual void ResetLevel();
    virtual void PauseGame();
    virtual void UnPauseGame();
    virtual void LevelLoaded();
    virtual void LevelStarted();
    virtual void LevelCompleted();
    virtual void LevelFailed();
    virtual void LevelContinue();
    virtual void LevelFailedNoContinue();

    void RaiseOnLevelCompleted() { OnLevelCompleted.Raise(); }
    void RaiseOnLevelContinue() { OnLevelContinue.Raise(); }

    /// State Idle, no continues used, every tween killed uncompleted, time scale 1.
    void Reset();

protected:
    /// Writes the line when ShowLogs is on; "{0}" becomes the persisted current level.
    void log(std::string_view pattern) const;
};

}  // namespace TessalySDKSlim::GameManagerV1
