#include "LevelRun.h"

#include "AutoPlayer.h"

#include <cmath>
#include <cstdlib>

#include "config/GameConfig.h"
#include "config/GameSettings.h"
#include "core/GameStartup.h"
#include "gameplay/BallShooter.h"
#include "gameplay/BonusGoal.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/DynamicProps.h"
#include "gameplay/ExplodingObjectBase.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelController.h"
#include "platform/assets/AssetStore.h"
#include "platform/host/GameHost.h"
#include "platform/input/ScriptedInput.h"
#include "platform/log/Log.h"
#include "platform/prefs/DataFolder.h"
#include "platform/prefs/PreferenceStore.h"
#include "state/StorageKeys.h"

namespace levels {

namespace fs = std::filesystem;
using Project::Core::DynamicObjects;
using Project::Core::GameConfig;
using Project::Core::LevelController;
using Project::Core::MotionProperties;

namespace {

constexpr double k_Frame = 1.0 / 60.0;
/// How long the welcome screen takes to come in before it takes a tap.
constexpr double k_WelcomeSeconds = 0.5;

bool moves(const MotionProperties& m) {
    return m.Position != engine::Vector3{0, 0, 0} || m.EulerAngles != engine::Vector3{0, 0, 0};
}

const MotionProperties& motionOf(const DynamicObjects& obstacle, bool vertical) {
    if (vertical) return obstacle.Vertical();
    return obstacle.Horizontal();
}

/// Drag per unit of travel: the inverse of what DynamicObjects moves per unit of drag.
float dragPerTravel(const MotionProperties& m) {
    if (m.EulerAngles != engine::Vector3{0, 0, 0}) return 1 / glm::length(m.EulerAngles);
    return 1 / (glm::length(m.Position) * DynamicObjects::k_PositionFactor);
}

/// The main scene's managers and screens talk to the one game at a time through singletons: the
/// log sink, the stores and the host live exactly as long as the run.
class ErrorLines final : public engine::LogSink {
public:
    ErrorLines() { engine::Log::AddSink(this); }
    ~ErrorLines() override { engine::Log::RemoveSink(this); }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;
    void Write(engine::LogLevel level, std::string_view text) override {
        if (level == engine::LogLevel::Error && text != k_WelcomeShownAtStart) Lines.emplace_back(text);
    }
    std::vector<std::string> Lines;
};

}  // namespace

std::string Level::Name() const { return fs::path(Template).stem().string(); }

std::vector<Level> ConfiguredLevels(engine::AssetStore& store, std::string* error) {
    engine::AssetStore::SetCurrent(&store);
    GameConfig::ClearInstance();
    const GameConfig* config = GameConfig::Instance();
    std::vector<Level> found;
    if (!config) {
        *error = "no GameConfig under " + store.Root().string();
        return found;
    }
    const auto& levels = config->Levels;
    if (levels.UseLevelTutorial && !levels.TutorialLevelPrefab.empty())
        found.push_back({levels.TutorialLevelPrefab.front().Path, 1, "tutorial", 0});
    const int first = levels.UseLevelTutorial ? 2 : 1;
    const int bonusEvery = std::max(1, config->GamePlay.NLevelForBonus);
    // Ordinary levels in the order a new player meets them, skipping the level numbers the bonus levels take.
    // In sequential mode the game steps the stored index (0 on a fresh start) forward before each new level, so
    // the list's second entry comes first and its first entry last.
    const std::size_t count = levels.LevelPrefabs.size();
    const bool sequential = levels.GenerationMode == Project::Core::LevelGeneration::Sequencial;
    int played = first;
    for (std::size_t k = 1; k <= count; ++k, ++played) {
        if (played % bonusEvery == 0) ++played;
        const std::size_t i = sequential ? k % count : k - 1;
        found.push_back({levels.LevelPrefabs[i].Path, played, "ordinary", static_cast<int>(i)});
    }
    // The game gives the n-th bonus level the n-th bonus template (in turn).
    int bonusLevel = 0;
    for (const engine::TemplateRef& bonus : levels.BonusLevelPrefabs)
        found.push_back({bonus.Path, bonusEvery * ++bonusLevel, "bonus", 0});
    return found;
}

Level LevelFor(const std::string& templatePath, const std::vector<Level>& configured) {
    for (const Level& level : configured)
        if (level.Template == templatePath) return level;
    Level level;
    level.Template = templatePath;
    level.PlayedAs = configured.empty() ? 2 : configured.front().Kind == "tutorial" ? 2 : 1;
    level.Index = -1;  // not listed: played in place of the first ordinary level
    return level;
}

bool Axis::Bounded() const { return std::isfinite(Least) && std::isfinite(Most); }

void Axis::Drag(float travel) const {
    if (!Obstacle) return;
    const float amount = travel * dragPerTravel(motionOf(*Obstacle, Vertical));
    if (Vertical)
        Obstacle->SetVertically(amount);
    else
        Obstacle->SetHorizontally(amount);
}

std::vector<Axis> AxesOf(const LevelController& level) {
    std::vector<Axis> axes;
    for (const engine::Ref<DynamicObjects>& obstacle : level.DynamicObjects) {
        if (!obstacle) continue;
        for (const bool vertical : {true, false}) {
            const MotionProperties& m = motionOf(*obstacle, vertical);
            if (!moves(m)) continue;
            Axis axis;
            axis.Obstacle = obstacle;
            axis.Vertical = vertical;
            axis.Label = obstacle->Name() + (vertical ? " vertically" : " horizontally");
            axis.Turns = m.EulerAngles != engine::Vector3{0, 0, 0};
            axis.Least = m.Range.x;
            axis.Most = m.Range.y;
            axes.push_back(axis);
        }
    }
    return axes;
}

void PlaceOnTargets(const LevelController& level) {
    for (const engine::Ref<DynamicObjects>& obstacle : level.DynamicObjects) {
        if (!obstacle || !obstacle->Reference) continue;
        const engine::Transform& target = obstacle->Reference->GetTransform();
        obstacle->GetTransform().SetPosition(target.Position());
        obstacle->GetTransform().SetRotation(target.Rotation());
    }
}

void ForgetTargets(const LevelController& level) {
    for (const engine::Ref<DynamicObjects>& obstacle : level.DynamicObjects)
        if (obstacle) obstacle->Reference = nullptr;
}

std::vector<std::string> MechanicsOf(const LevelController& level) {
    std::vector<std::string> found;
    auto note = [&found](const char* mechanic) {
        if (std::find(found.begin(), found.end(), mechanic) == found.end()) found.emplace_back(mechanic);
    };
    for (const Axis& axis : AxesOf(level)) {
        note(axis.Turns ? "turn" : "slide");
        if (axis.Vertical) note("vertical drag");
    }
    const engine::GameObject& root = level.GetGameObject();
    if (!root.GetComponentsInChildren<BonusGoal>().empty()) note("bonus basket");
    if (!root.GetComponentsInChildren<TessalySDKSlim::ExplodingObjectBase>().empty()) note("exploding");
    if (!root.GetComponentsInChildren<DynamicProps>().empty()) note("props");
    return found;
}

struct LevelRun::Parts {
    ErrorLines Errors;
    std::unique_ptr<engine::AssetStore> Assets;
    std::unique_ptr<engine::PreferenceStore> Prefs;
    std::unique_ptr<engine::GameHost> Host;
    bool Started = false;
};

LevelRun::LevelRun() : m_Parts(std::make_unique<Parts>()) {}

LevelRun::~LevelRun() {
    if (m_Parts->Started) TessalySDKSlim::QuitGame();
    if (m_Parts->Host) m_Parts->Host->GetScene().DestroyAll();
    m_Parts->Host.reset();
    engine::PreferenceStore::SetCurrent(nullptr);
    engine::AssetStore::SetCurrent(nullptr);
    GameConfig::ClearInstance();
    TessalySDKSlim::GameSettings::ClearInstance();
}

std::unique_ptr<LevelRun> LevelRun::Open(const Level& level, const Options& options, std::string* error) {
    std::unique_ptr<LevelRun> run(new LevelRun());
    Parts& p = *run->m_Parts;
    p.Assets = std::make_unique<engine::AssetStore>(options.Assets);
    engine::AssetStore::SetCurrent(p.Assets.get());
    GameConfig::ClearInstance();
    TessalySDKSlim::GameSettings::ClearInstance();
    if (const auto loaded = p.Assets->LoadTemplate(level.Template); !loaded) {
        *error = loaded.Error;
        return nullptr;
    }
    p.Prefs = engine::PreferenceStore::OpenInMemory();
    engine::PreferenceStore::SetCurrent(p.Prefs.get());
    GameConfig* config = GameConfig::Instance();
    if (config) {
        // The game plays the first bonus level on every bonus level number, and a level no list names
        // in place of the first ordinary level: either is put where the game picks it.
        const engine::TemplateRef ref{level.Template, p.Assets->LoadTemplate(level.Template).Value};
        if (level.Kind == "bonus") config->Levels.BonusLevelPrefabs = {ref};
        if (level.Index < 0) config->Levels.LevelPrefabs = {ref};
    }
    p.Prefs->SetInt(TessalySDKSlim::StorageKeys::HighScoreLevel, level.PlayedAs);
    p.Prefs->SetInt(TessalySDKSlim::StorageKeys::LastLevelPrefabIndex, std::max(0, level.Index));

    engine::HostOptions host;
    host.Mode = options.Draw ? engine::Display::Offscreen : engine::Display::None;
    if (options.Draw) host.Size = {540, 960};
    p.Host = engine::GameHost::Create(host, error);
    if (!p.Host) return nullptr;
    std::string startup;
    if (!TessalySDKSlim::StartGame(p.Host->GetScene(), &startup)) {
        *error = "the game cannot start: " + startup;
        return nullptr;
    }
    p.Started = true;
    engine::Log::SetEnabled(true);  // the settings may silence the log; the tool reads every error line
    p.Host->Frame(k_Frame);         // the first frame loads the level
    if (!TessalySDKSlim::GameManager::Instance() || !TessalySDKSlim::GameManager::Instance()->LevelController) {
        *error = level.Template + ": the level was not made (no LevelController on its top object)";
        return nullptr;
    }
    run->m_LoadErrors = p.Errors.Lines;
    run->start();
    return run;
}

void LevelRun::start() {
    // As a player starts it: a tap on the welcome screen once it is in, then the screen fades away.
    engine::Scene& scene = m_Parts->Host->GetScene();
    Run(k_WelcomeSeconds);
    if (engine::GameObject* button = app::FindObject(scene, app::k_StartButton)) {
        m_Parts->Host->Scripted()->Down(app::ScreenCentre(*button));
        m_Parts->Host->Frame(k_Frame);
        m_Parts->Host->Scripted()->Up();
    }
    for (double waited = 0; waited < k_WelcomeSeconds * 4 && !won(); waited += k_Frame) {
        const engine::GameObject* welcome = app::FindObject(scene, app::k_Welcome);
        if (!welcome || !welcome->ActiveInHierarchy()) break;
        m_Parts->Host->Frame(k_Frame);
    }
    auto& game = *TessalySDKSlim::GameManager::Instance();
    if (game.GameState == TessalySDKSlim::GameManagerV1::eGameState::Idle) game.LevelStarted();
    // A launcher that fires only on a tap fires once.
    if (Project::Core::BallShooter* launcher = Controller().BallShooter.Get(); launcher && !launcher->IsShooting())
        launcher->Shoot();
}

LevelController& LevelRun::Controller() const { return *TessalySDKSlim::GameManager::Instance()->LevelController; }

bool LevelRun::won() const {
    return TessalySDKSlim::GameManager::Instance()->GameState == TessalySDKSlim::GameManagerV1::eGameState::Finished;
}

std::optional<double> LevelRun::PlayUntilWon(double seconds) {
    const long frames = std::lround(seconds / k_Frame);
    for (long frame = 1; frame <= frames; ++frame) {
        m_Parts->Host->Frame(k_Frame);
        if (won()) return static_cast<double>(frame) * k_Frame;
    }
    return std::nullopt;
}

void LevelRun::Run(double seconds) {
    for (long frame = std::lround(seconds / k_Frame); frame > 0; --frame) m_Parts->Host->Frame(k_Frame);
}

bool LevelRun::Screenshot(const fs::path& file, std::string* error) { return m_Parts->Host->Screenshot(file, error); }

}  // namespace levels
