#pragma once
// LevelRun: one level of the game played in this process, as the player meets it: the real main
// scene on an asset folder, a preference store in memory, no window (or an offscreen one for
// pictures), a virtual clock at 60 frames a second. Managers are singletons, so a process holds one
// run at a time; the level tool plays each level in a process of its own.
//
// The helpers below work on any loaded level (the scenario tests use them on their own main scene):
// the axes a drag moves each obstacle along, and the target poses.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Ref.h"

namespace engine {
class AssetStore;
class GameHost;
}  // namespace engine

namespace Project::Core {
class DynamicObjects;
class LevelController;
}  // namespace Project::Core

namespace levels {

/// The menu registry's note for a screen shown at start, written as an error line: the welcome
/// screen is meant to be. Every start of the main scene writes it; it is no fault of a level.
inline const std::string k_WelcomeShownAtStart = "Welcome Screen is Opened. Is this correct?";

/// A level as the game plays it.
struct Level {
    /// The asset path of its template (or a file path, absolute or under the asset folder).
    std::string Template;
    /// The level number it is played as: 1 the tutorial, every NLevelForBonus-th a bonus level.
    int PlayedAs = 2;
    /// "tutorial", "ordinary" or "bonus".
    std::string Kind = "ordinary";
    /// Its index in Levels.LevelPrefabs (ordinary levels).
    int Index = 0;
    /// The template's file name without extension.
    std::string Name() const;
};

/// The levels of GameConfig in the order the game first plays them: the tutorial, the ordinary
/// levels, the bonus levels. Empty with the reason when the configuration cannot be read. Reads
/// through `store` as the current store; the caller puts the current store back.
std::vector<Level> ConfiguredLevels(engine::AssetStore& store, std::string* error);
/// The level a template named on a command line is: its configured entry, else an ordinary level
/// played as the first ordinary level.
Level LevelFor(const std::string& templatePath, const std::vector<Level>& configured);

/// One motion of one obstacle that a drag moves it along, with its travel range.
struct Axis {
    engine::Ref<Project::Core::DynamicObjects> Obstacle;
    bool Vertical = false;
    /// "Plank horizontally".
    std::string Label;
    /// Travel in degrees, else in scene units.
    bool Turns = false;
    float Least = 0;
    float Most = 0;

    bool Bounded() const;
    float Span() const { return Most - Least; }
    /// Drags the obstacle on by `travel` (degrees or units), through the calls a player's drag makes;
    /// the obstacle keeps to its range.
    void Drag(float travel) const;
    const char* Unit() const { return Turns ? "degrees" : "units"; }
};

/// Every axis the level's obstacles move along, in hierarchy order, vertical before horizontal.
std::vector<Axis> AxesOf(const Project::Core::LevelController& level);
/// Puts every obstacle onto its target pose; obstacles without one stay where they are.
void PlaceOnTargets(const Project::Core::LevelController& level);
/// Obstacles stop snapping onto their targets: what is found is found without them.
void ForgetTargets(const Project::Core::LevelController& level);
/// What the level asks of the player: "turn", "slide", "vertical drag", "bonus basket", "exploding", "props".
std::vector<std::string> MechanicsOf(const Project::Core::LevelController& level);

class LevelRun {
public:
    struct Options {
        std::filesystem::path Assets;
        /// Draws offscreen at 540 x 960, for Screenshot.
        bool Draw = false;
    };
    /// The game started with `level` loaded; nullptr with the reason when the game or the level
    /// cannot be made. Error lines logged on the way are kept (LoadErrors).
    static std::unique_ptr<LevelRun> Open(const Level& level, const Options& options, std::string* error);
    ~LevelRun();
    LevelRun(const LevelRun&) = delete;
    LevelRun& operator=(const LevelRun&) = delete;

    /// The error lines written while the game started and the level loaded, but the welcome note.
    const std::vector<std::string>& LoadErrors() const { return m_LoadErrors; }
    Project::Core::LevelController& Controller() const;

    /// Runs frames until the level is won or `seconds` have passed; the seconds it took, or none. The
    /// level is in play from Open on: started with a tap on the welcome screen, and a launcher that
    /// fires only on a tap has fired once.
    std::optional<double> PlayUntilWon(double seconds);
    /// Runs frames without looking at the outcome.
    void Run(double seconds);
    bool Screenshot(const std::filesystem::path& file, std::string* error);

private:
    LevelRun();
    void start();
    bool won() const;
    struct Parts;
    std::unique_ptr<Parts> m_Parts;
    std::vector<std::string> m_LoadErrors;
};

}  // namespace levels
