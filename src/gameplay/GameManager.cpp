/*
 * Runs the cycle of levels: builds a level and a player from configured templates, answers the
 * level's end with a delayed screen, then moves on, retries or continues. The persisted level is
 * compared with CurrentLevel, the level last built, to tell a new level from a replay. Winning
 * raises only the persisted one, so the next load sees a difference and picks new templates. Fog,
 * slow motion and the advance to the next level run as routines, and each is stopped through its
 * handle before it is started again.
 */
#include "gameplay/GameManager.h"

#include <algorithm>
#include <cctype>

#include "camera/CameraBehaviour.h"
#include "config/GameConfig.h"
#include "core/Managers.h"
#include "gameplay/LevelController.h"
#include "gameplay/PlayerController.h"
#include "input/HUDManager.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Template.h"
#include "platform/math/Saturating.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/random/Random.h"
#include "platform/render/RenderSettings.h"
#include "platform/routines/Routine.h"
#include "platform/text/Text.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "services/analytics/AnalyticsManager.h"
#include "services/haptics/HapticManager.h"
#include "state/StorageManager.h"
#include "ui/hud/IngameHUD.h"
#include "ui/screens/LoseScreen.h"
#include "ui/screens/MenuManager.h"
#include "ui/hud/RewardWindow.h"
#include "ui/screens/WinScreen.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(GameManager);

using Project::Core::GameConfig;
using Project::Core::LevelGeneration;

namespace {

StorageManager* storage() { return Managers::Instance()->Storage.Get(); }

/// Brings an index into [0, count): -1 becomes the last entry, count the first, and a stored index
/// left from a longer list of an earlier version lands inside the list instead of past its end.
int wrapIndex(int index, int count) { return ((index % count) + count) % count; }

// An interval of zero or less switches the feature off and keeps the modulo from dividing by zero.
// With interval 5, level 10 matches and level 11 does not.
bool isMultipleOf(int level, int interval) { return interval > 0 && level % interval == 0; }

/// The object made from the template, or nullptr after an error line naming what was wanted.
engine::GameObject* instantiate(const engine::TemplateRef* source, std::string_view wanted) {
    if (source && *source) return &engine::Instantiate(*source->Target);
    engine::Log::Error("GameConfig has no template for " + std::string(wanted));
    return nullptr;
}

/// An error line for each reason the level just made cannot be won; it is played all the same, so
/// the developer keys and the restart still lead on.
void reportUnwinnable(int level, const std::string& source, const engine::GameObject& root) {
    std::vector<std::string> reasons = Project::Core::LevelController::WhyUnwinnable(root);
    // The negated comparison also reports a gravity that is not a number, which a plain test for
    // zero or more would let through.
    if (engine::PhysicsWorld::Exists() && !(engine::Physics::Gravity().y < 0))
        reasons.push_back("gravity does not pull the balls down (GamePlay.SimulationSpeed " +
                          engine::Text::ToText(GameConfig::Instance()->GamePlay.SimulationSpeed) + ")");
    for (const std::string& reason : reasons)
        engine::Log::Error("level " + std::to_string(level) + " (" + source + ") cannot be won: " + reason);
}

const engine::TemplateRef* firstOf(const std::vector<engine::TemplateRef>& list) {
    return list.empty() ? nullptr : &list.front();
}

/// The n-th bonus level (n from 1) gets the bonus templates in turn, so each of them is played.
const engine::TemplateRef* bonusTemplate(const std::vector<engine::TemplateRef>& list, int bonusNumber) {
    if (list.empty()) return nullptr;
    // Bonus numbers start at 1, hence the shift. With 3 templates, bonus 3 takes index 2 and bonus
    // 4 wraps round to index 0.
    return &list[static_cast<std::size_t>(bonusNumber - 1) % list.size()];
}

/// Deactivates the instance's object and tears it down.
template <class T>
void tearDown(engine::Ref<T>& instance) {
    if (T* live = instance.Get()) {
        live->GetGameObject().SetActive(false);
        live->Destroy();
    }
    instance = nullptr;
}

/// A praise text drawn from the configured ones, in capitals, in the in-game HUD's pop-up.
void praise() {
    const GameConfig* config = GameConfig::Instance();
    if (!config || config->HUD.FlatteringMessages.empty() || HUDManager::IsInstanceNull()) return;
    Project::UI::IngameHUD* hud = HUDManager::Instance()->IngameHUD.Get();
    if (!hud) return;
    const auto& messages = config->HUD.FlatteringMessages;
    // The draw is used as an index without wrapping, which relies on the integer range leaving out
    // its upper bound: 4 messages give 0 to 3.
    std::string text = messages[engine::Random::Range(0, static_cast<int>(messages.size()))];
    // The parameter is unsigned char because std::toupper is undefined for the negative values a
    // plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    hud->CreateInfoPopup(text);
}

// Never finishes by itself: after reaching the target it goes on holding the density there until
// startFog stops it. It starts from whatever density is set, so a change of target causes no jump.
engine::Routine fogTowards(float target) {
    engine::RenderSettings& settings = engine::RenderSettings::Active();
    while (true) {
        settings.FogDensity =
            engine::Math::MoveTowards(settings.FogDensity, target, GameManager::k_FogSpeed * engine::Time::DeltaTime());
        co_await engine::NextFrame();
    }
}

/// The post-level sequence: the reward window after a gift level, then the next level.
engine::Routine goNext(GameManager* self) {
    // CurrentLevel is still the level just finished, since only the stored level has been raised.
    // With an interval of 3, the window therefore comes after level 3, not before it.
    if (isMultipleOf(self->CurrentLevel, GameConfig::Instance()->GamePlay.NLevelForGifts)) {
        self->ShowRewardWindow();
        const engine::Ref<Project::UI::RewardWindow> window = self->RewardWindow;
        // An empty reference counts as closed, so the wait also ends if the window goes away
        // without being closed.
        auto closed = [window] { return !window || window->Closed; };
        if (window) co_await engine::WaitUntil(closed);
    }
    // ResetGame stops c_GoNext, the handle of this very routine, so a step added after this call
    // might not run.
    self->ResetGame();
}

engine::Routine bulletTime(GameManager* self) {
    self->SetTime(GameManager::k_BulletTimeScale);
    // The wait is in real time; in game time at scale 0.1 it would last 12.5 real seconds.
    co_await engine::WaitForSecondsRealtime(GameManager::k_BulletTimeSeconds);
    self->SetTime(1);
}

}  // namespace

void GameManager::OnAwakeEvent() {
    GameManagerBase::OnAwakeEvent();
    // Every launch resumes at the highest level reached.
    StorageManager* s = StorageManager::Instance();
    s->SetCurrentLevel(s->HighScoreLevel());
    // Making both numbers equal is what turns the first load into a replay.
    CurrentLevel = s->CurrentLevel();
    engine::Scene& scene = GetGameObject().GetScene();
    CameraBehaviour = scene.FindObjectOfType<Project::Util::CameraBehaviour>();
    // Finding a player and level already in the scene lets the first createLevel tear them down
    // instead of adding a second pair.
    PlayerController = scene.FindObjectOfType<Project::Core::PlayerController>();
    LevelController = scene.FindObjectOfType<Project::Core::LevelController>();
}

// ---- loading ----

void GameManager::LevelLoaded() {
    // Without the configuration asset (reported when it was looked for) there is no level to make.
    if (const GameConfig* config = GameConfig::Instance()) {
        if (engine::PhysicsWorld::Exists()) {
            engine::Vector3 gravity = engine::Physics::Gravity();
            // A speed of 1 gives -9.81 and 2 gives -19.62; x and z stay as they are. This must
            // come before createLevel, whose check for unwinnable levels reads the gravity.
            gravity.y = config->GamePlay.SimulationSpeed * k_EarthGravity;
            engine::Physics::SetGravity(gravity);
        }
        prepareEnvironment();
        createLevel();
    }
    // Follows createLevel because that may have stored new template indexes.
    if (StorageManager* s = storage()) s->Checkpoint();
    GameManagerBase::LevelLoaded();
}

void GameManager::prepareEnvironment() {
    const GameConfig* config = GameConfig::Instance();
    if (!config) return;
    const auto& gamePlay = config->GamePlay;
    // In states other than Playing and Idle no new fog is started, and a running one keeps its old
    // target.
    if (GameState == GameManagerV1::eGameState::Playing)
        startFog(gamePlay.FogRateAtGamePlay);
    else if (GameState == GameManagerV1::eGameState::Idle)
        startFog(gamePlay.FogRateAtStartGame);
}

void GameManager::startFog(float target) {
    // Two of these endless routines at once would pull the density towards different targets.
    StopRoutine(c_Fog);
    c_Fog = StartRoutine(fogTowards(target));
}

void GameManager::createLevel() {
    tearDown(LevelController);
    tearDown(PlayerController);
    StorageManager* s = storage();
    if (!s) return;
    const int level = s->CurrentLevel();
    // A replay (first load after launch, restart, reset without progress) keeps the stored templates
    // and makes the player first; a new level makes the level first, then draws its player.
    const bool isNewLevel = CurrentLevel != level;
    if (!isNewLevel) spawnPlayer();
    const engine::TemplateRef* levelTemplate = chooseLevelTemplate(level, isNewLevel);
    if (engine::GameObject* root = instantiate(levelTemplate, "level " + std::to_string(level))) {
        LevelController = root->GetComponent<Project::Core::LevelController>();
        // The template pointer can be read here because instantiate returns an object only for a
        // non-null template.
        reportUnwinnable(level, levelTemplate->Path, *root);
    }
    if (isNewLevel) {
        // Updated only after chooseLevelTemplate, which compares the old value with the new level
        // to find the direction.
        CurrentLevel = level;
        const int players = static_cast<int>(GameConfig::Instance()->Player.PlayerPrefabs.size());
        s->SetLastPlayerPrefabIndex(engine::Random::Range(0, players));
        spawnPlayer();
    }
    if (Project::Core::LevelController* controller = LevelController.Get()) {
        if (isNewLevel)
            controller->Spawn();
        else
            controller->Respawn();
    }
}

const engine::TemplateRef* GameManager::chooseLevelTemplate(int level, bool isNewLevel) {
    const GameConfig& config = *GameConfig::Instance();
    const auto& levels = config.Levels;
    // The tutorial takes precedence over a bonus level. Neither touches the stored index, so the
    // ordinary sequence later resumes where it stopped.
    if (levels.UseLevelTutorial && level == 1) return firstOf(levels.TutorialLevelPrefab);
    if (isMultipleOf(level, config.GamePlay.NLevelForBonus))
        return bonusTemplate(levels.BonusLevelPrefabs, level / config.GamePlay.NLevelForBonus);

    const int count = static_cast<int>(levels.LevelPrefabs.size());
    if (count == 0) return nullptr;
    StorageManager& s = *StorageManager::Instance();
    const int stored = s.LastLevelPrefabIndex();
    int index = stored;
    if (isNewLevel) {
        if (levels.GenerationMode == LevelGeneration::Sequencial)
            index += CurrentLevel < level ? 1 : -1;
        else
            index = engine::Random::Range(0, count);
    }
    // With 5 templates, 5 becomes 0 and -1 becomes 4. A replay passes through here too, so its
    // stored index is corrected if the list has shrunk.
    index = wrapIndex(index, count);
    if (index != stored) s.SetLastLevelPrefabIndex(index);
    return &levels.LevelPrefabs[index];
}

// Uses the stored index without drawing a new one, so a replay or a continue brings back the same
// player template.
void GameManager::spawnPlayer() {
    const auto& players = GameConfig::Instance()->Player.PlayerPrefabs;
    const engine::TemplateRef* source = nullptr;
    if (!players.empty()) {
        StorageManager& s = *StorageManager::Instance();
        const int stored = s.LastPlayerPrefabIndex();
        const int index = wrapIndex(stored, static_cast<int>(players.size()));
        if (index != stored) s.SetLastPlayerPrefabIndex(index);
        source = &players[index];
    }
    engine::GameObject* player = instantiate(source, "the player");
    PlayerController = player ? player->GetComponent<Project::Core::PlayerController>() : nullptr;
    if (Project::Core::PlayerController* controller = PlayerController.Get()) controller->Subscribe();
}

// ---- the level's course ----

void GameManager::LevelStarted() {
    GameManagerBase::LevelStarted();
    // Runs after the base has handled the start, because the fog target depends on GameState.
    prepareEnvironment();
}

void GameManager::LevelCompleted() {
    GameManagerBase::LevelCompleted();
    HapticManager::PlayIfAllowed(engine::HapticType::Success);
    praise();
    // The stored level rises only when this call fires, so a reset within the delay cancels the
    // advance along with the screen.
    engine::Tweens::DelayedCall(
        k_ScreenDelaySeconds,
        [] {
            MenuManagerV1::MenuManagerBase::Instance()->OpenMenuScreen<Project::UI::Screen_Win>();
            // The screen is opened while storage still names the finished level. The saturating
            // add stays at the largest int instead of overflowing.
            if (StorageManager* s = storage()) s->SetCurrentLevel(engine::Saturating::Add(s->CurrentLevel(), 1));
        },
        /*realTime*/ true)
        .SetTarget(*this);
}

void GameManager::GameOver(GameoverState i_GameoverState, bool i_ForceNoContinue) {
    HapticManager::PlayIfAllowed(engine::HapticType::Failure);
    // Set before the flag-only overload runs, so the failure handling it starts sees the new kind.
    GameOverState = i_GameoverState;
    GameOver(i_ForceNoContinue);
}

void GameManager::LevelFailed() {
    GameManagerBase::LevelFailed();
    openLoseScreenLater();
}

void GameManager::LevelFailedNoContinue() {
    GameManagerBase::LevelFailedNoContinue();
    openLoseScreenLater();
}

// Shared by both kinds of failure. Real time keeps a running slow motion from stretching the one
// second to ten.
void GameManager::openLoseScreenLater() {
    engine::Tweens::DelayedCall(
        k_ScreenDelaySeconds,
        [] { MenuManagerV1::MenuManagerBase::Instance()->OpenMenuScreen<Project::UI::Screen_Lose>(); },
        /*realTime*/ true)
        .SetTarget(*this);
}

// Only the player is replaced; the level instance keeps its present state.
void GameManager::LevelContinue() {
    tearDown(PlayerController);
    spawnPlayer();
    GameManagerBase::LevelContinue();
}

// ---- between levels ----

void GameManager::ResetGame() {
    StopRoutine(c_GoNext);
    endSlowMotion();
    GameManagerBase::ResetGame();
}

void GameManager::ResetLevel() {
    endSlowMotion();
    GameManagerBase::ResetLevel();
}

// Stopping the routine skips its last step, the return to normal speed, so the scale is restored
// here.
void GameManager::endSlowMotion() {
    StopRoutine(c_BulletTime);
    SetTime(1);
}

void GameManager::GoNext(bool) {
    // The persisted level was raised on completion, so the reset loads the next level.
    StopRoutine(c_GoNext);
    c_GoNext = StartRoutine(goNext(this));
}

void GameManager::ShowRewardWindow() {
    // Becomes null when no window is found, and goNext then moves on without waiting.
    RewardWindow = GetGameObject().GetScene().FindObjectOfType<Project::UI::RewardWindow>();
    if (RewardWindow) RewardWindow->SetActive(true);
}

// The stored level is left alone, so after a failure it still equals CurrentLevel and the reload
// is a replay.
void GameManager::RestartLevel() {
    if (StorageManager* s = storage())
        s->SetGameOverSessionAttempts(engine::Saturating::Add(s->GameOverSessionAttempts(), 1));
    if (AnalyticsManager* analytics = Managers::Instance()->Analytics.Get()) analytics->LevelFailed();
    ResetGame();
}

void GameManager::WatchAdReward(const std::function<void()>& i_SuccessAction, const std::function<void()>&,
                                std::string_view) {
    // Calling an empty std::function throws, hence the test.
    if (i_SuccessAction) i_SuccessAction();
}

void GameManager::BulletTimeEffect() {
    StopRoutine(c_BulletTime);
    c_BulletTime = StartRoutine(bulletTime(this));
}

void GameManager::SetTime(float i_Scale) {
    engine::Time::SetTimeScale(i_Scale);
    // Scaling the step along keeps the physics rate per real second: at scale 0.1 the step is
    // 0.002, still 50 steps a second.
    engine::Time::SetFixedDeltaTime(i_Scale * k_DefaultFixedDeltaTime);
}

}  // namespace TessalySDKSlim
