/*
 * Moves the game through its level states and tells the rest of the program. An operation that
 * changes the state does so first, then updates any counter, reports to analytics where it has
 * something to report, and raises its callback list, so listeners already see the new state. A
 * failed level passes through GameOver, which picks between offering a continue and ending the
 * attempt. Both resets finish by calling LevelLoaded again.
 */
#include "core/GameManagerBase.h"

#include "config/RemoteSettingsManager.h"
#include "core/Managers.h"
#include "gameplay/GameManager.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/math/Saturating.h"
#include "platform/text/Text.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenEngine.h"
#include "services/analytics/AnalyticsManager.h"
#include "state/StorageManager.h"

namespace TessalySDKSlim::GameManagerV1 {

namespace {

// The managers the flow talks to, through the registry; none when the scene left the reference empty.
StorageManager* storage() { return Managers::Instance()->Storage.Get(); }
AnalyticsManager* analytics() { return Managers::Instance()->Analytics.Get(); }
RemoteSettingsManager* remoteSettings() { return Managers::Instance()->RemoteSettings.Get(); }

}  // namespace

int GameManagerBase::MaxContinueAmount() const {
    // Without the remote settings no continue can be offered.
    const RemoteSettingsManager* remote = remoteSettings();
    // A limit of 0 makes the test in GameOver true at once, so each failure there becomes final.
    return remote ? remote->FirebaseRemoteConfig.MaxContinueAmount.Value() : 0;
}

void GameManagerBase::SetMaxContinueAmount(int value) {
    if (RemoteSettingsManager* remote = remoteSettings()) remote->FirebaseRemoteConfig.MaxContinueAmount.SetValue(value);
}

void GameManagerBase::OnAwakeEvent() {
    Singleton::OnAwakeEvent();
    engine::Time::SetTargetFrameRate(60);
    // Storage starts later in the start-up order: this finds it in the scene before its own Awake.
    StorageManager* s = StorageManager::Instance();
    // The session counters are zeroed here and not in Reset, which also runs on every level or
    // game reset and would lose the counts.
    s->SetGameOverSessionAttempts(0);
    s->SetGameWonSessionAttempts(0);
    Reset();
}

void GameManagerBase::Start() { LevelLoaded(); }

void GameManagerBase::OnEnable() {
    if (m_IsDestroyed) return;
    RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Subscribe(
        *this, [this](bool i_IsUpdated) { OnFirebaseRemotConfigUpdated(i_IsUpdated); });
}

// Removes by owner, so no token has to be kept from OnEnable.
void GameManagerBase::OnDisable() { RemoteSettingsManager::OnFirebaseRemotConfigUpdated.Unsubscribe(*this); }

void GameManagerBase::Describe(engine::Fields& f) {
    Singleton::Describe(f);
    f("ShowLogs", ShowLogs);
}

void GameManagerBase::OnFirebaseRemotConfigUpdated(bool) {}

// Raises no event itself; ResetLevel and ResetGame each raise their own afterwards.
void GameManagerBase::Reset() {
    GameState = eGameState::Idle;
    CurrContinueAmount = 0;
    engine::TweenEngine::Current().KillAll(false);
    // The time scale is global, so a slowed or stopped clock would otherwise carry over into the
    // next level.
    engine::Time::SetTimeScale(1);
}

void GameManagerBase::log(std::string_view pattern) const {
    if (!ShowLogs) return;
    const StorageManager* s = storage();
    engine::Log::Info(engine::Text::Format(pattern, {engine::Text::ToText(s ? s->CurrentLevel() : 0)}));
}

void GameManagerBase::GameOver(bool i_ForceNoContinue) {
    // With a limit of 1, the first failure compares 0 >= 1 and may continue; LevelContinue then
    // makes the count 1, and the next failure is final. Using >= also covers a limit lowered
    // during the level below the number already used.
    if (CurrContinueAmount >= MaxContinueAmount() || i_ForceNoContinue)
        LevelFailedNoContinue();
    else
        LevelFailed();
}

void GameManagerBase::LevelLoaded() {
    if (AnalyticsManager* a = analytics()) a->LevelLoaded();
    OnLevelLoaded.Raise();
    log("GameManager_LevelLoaded() {0}");
}

void GameManagerBase::LevelStarted() {
    GameState = eGameState::Playing;
    CurrContinueAmount = 0;
    if (AnalyticsManager* a = analytics()) a->LevelStarted();
    OnLevelStarted.Raise();
    log("GameManager_LevelStarted() {0}");
}

void GameManagerBase::LevelCompleted() {
    GameState = eGameState::Finished;
    // The addition stops at the largest value instead of overflowing, and it comes before the
    // report and the event so that both can read the new count.
    if (StorageManager* s = storage())
        s->SetGameWonSessionAttempts(engine::Saturating::Add(s->GameWonSessionAttempts(), 1));
    if (AnalyticsManager* a = analytics()) a->LevelCompleted();
    OnLevelCompleted.Raise();
    log("GameManager_LevelCompleted() {0}");
}

void GameManagerBase::LevelFailed() {
    // Not final yet: no attempt is counted and analytics hears nothing until
    // LevelFailedNoContinue, so a failure rescued by a continue is not reported as failed.
    GameState = eGameState::GamePreOver;
    OnLevelFailed.Raise();
    log("GameManager_LevelFailed() {0}");
}

void GameManagerBase::LevelFailedNoContinue() {
    GameState = eGameState::GameOver;
    if (StorageManager* s = storage())
        s->SetGameOverSessionAttempts(engine::Saturating::Add(s->GameOverSessionAttempts(), 1));
    if (AnalyticsManager* a = analytics()) a->LevelFailed();
    OnLevelFailedNoContinue.Raise();
    log("GameManager_LevelFailedNoContinue() {0}");
}

void GameManagerBase::LevelContinue() {
    GameState = eGameState::Playing;
    // Counted when a continue is taken, not when it is offered, so a declined offer uses none up.
    ++CurrContinueAmount;
    if (AnalyticsManager* a = analytics()) a->LevelContinued();
    OnLevelContinue.Raise();
    log("GameManager_OnContinueLevel() {0}");
}

void GameManagerBase::ResetLevel() {
    Reset();
    // Listeners hear the reset before LevelLoaded announces the level, which lets them clear old
    // state first.
    OnLevelReset.Raise();
    log("GameManager_OnLevel_Reset() {0}");
    LevelLoaded();
}

void GameManagerBase::ResetGame() {
    Reset();
    // Raises only OnGameReset; code that must react to both kinds of reset has to subscribe to
    // OnLevelReset too.
    OnGameReset.Raise();
    log("GameManager_OnGame_Reset()");
    LevelLoaded();
}

void GameManagerBase::PauseGame() {
    // Pausing in another state, such as GamePreOver, keeps that state, yet the event is still
    // raised. The time scale is not touched here.
    if (GameState == eGameState::Playing) GameState = eGameState::Paused;
    OnGamePause.Raise();
    log("GameManager_PauseGame()");
}

void GameManagerBase::UnPauseGame() {
    // Only Paused returns to Playing, so a Finished level is not set running again by an unpause.
    if (GameState == eGameState::Paused) GameState = eGameState::Playing;
    OnGameUnPause.Raise();
    log("GameManager_UnPauseGame()");
}

}  // namespace TessalySDKSlim::GameManagerV1
