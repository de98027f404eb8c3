#pragma once
// GameStartup: what every run of the game does before its first frame, in the app and in the
// scenario tests alike.
#include <string>

namespace engine {
class Scene;
}

namespace TessalySDKSlim {

/// Checks the configuration assets (GameConfig, GameSettings: their Problems) and the numbers authored
/// on the main scene (OutOfRangeValues), then instantiates the main scene ("scenes/main.json") into
/// `scene`, waking every root in one start-up pass; reloading the scene builds it again the same way.
/// False with the reasons (one per line) when the game cannot start.
bool StartGame(engine::Scene& scene, std::string* error);

/// The application is quitting: singletons stop creating themselves, kept objects are forgotten.
void QuitGame();

}  // namespace TessalySDKSlim
