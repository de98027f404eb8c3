#include "gameplay/GameManager.h"

#include "core/Managers.h"
#include "platform/assets/Registry.h"
#include "platform/routines/Routine.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "services/analytics/AnalyticsManager.h"
#include "state/StorageManager.h"
#include "ui/screens/MenuManager.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(GameManager);

namespace {
StorageManager* storage() {
    const Managers* m = Managers::Instance();
    return m ? m->Storage.Get() : nullptr;
}
}  // namespace

void GameManager::OnAwakeEvent() {
    GameManagerBase::OnAwakeEvent();
    // Every launch resumes at the highest level reached.
    if (StorageManager* s = StorageManager::Instance()) {
        s->SetCurrentLevel(s->HighScoreLevel());
        CurrentLevel = s->CurrentLevel();
    }
}

void GameManager::GameOver(GameoverState i_GameoverState, bool i_ForceNoContinue) {
    GameOverState = i_GameoverState;
    GameOver(i_ForceNoContinue);
}

void GameManager::ResetGame() {
    StopRoutine(c_BulletTime);
    SetTime(1);
    GameManagerBase::ResetGame();
}

void GameManager::LevelCompleted() {
    GameManagerBase::LevelCompleted();
    engine::Tweens::DelayedCall(
        k_ScreenDelaySeconds,
        [] {
            if (auto* menus = MenuManagerV1::MenuManagerBase::Instance()) menus->OpenMenuScreen("Screen_Win");
            if (StorageManager* s = storage()) s->SetCurrentLevel(s->CurrentLevel() + 1);
        },
        /*realTime*/ true)
        .SetTarget(*this);
}

void GameManager::LevelFailed() {
    GameManagerBase::LevelFailed();
    openScreenLater("Screen_Lose");
}

void GameManager::LevelFailedNoContinue() {
    GameManagerBase::LevelFailedNoContinue();
    openScreenLater("Screen_Lose");
}

void GameManager::openScreenLater(std::string_view screenName) {
    engine::Tweens::DelayedCall(
        k_ScreenDelaySeconds,
        [name = std::string(screenName)] {
            if (auto* menus = MenuManagerV1::MenuManagerBase::Instance()) menus->OpenMenuScreen(name);
        },
        /*realTime*/ true)
        .SetTarget(*this);
}

void GameManager::RestartLevel() {
    if (StorageManager* s = storage()) s->SetGameOverSessionAttempts(s->GameOverSessionAttempts() + 1);
    if (const Managers* m = Managers::Instance(); m && m->Analytics) m->Analytics->LevelFailed();
    ResetGame();
}

void GameManager::WatchAdReward(const std::function<void()>& i_SuccessAction, const std::function<void()>&,
                                std::string_view) {
    if (i_SuccessAction) i_SuccessAction();
}

namespace {
engine::Routine bulletTime(GameManager* self) {
    self->SetTime(GameManager::k_BulletTimeScale);
    co_await engine::WaitForSecondsRealtime(GameManager::k_BulletTimeSeconds);
    self->SetTime(1);
}
}  // namespace

void GameManager::BulletTimeEffect() {
    StopRoutine(c_BulletTime);
    c_BulletTime = StartRoutine(bulletTime(this));
}

void GameManager::SetTime(float i_Scale) {
    engine::Time::SetTimeScale(i_Scale);
    engine::Time::SetFixedDeltaTime(i_Scale * k_DefaultFixedDeltaTime);
}

}  // namespace TessalySDKSlim
