#include "core/GameStartup.h"

#include "config/GameConfig.h"
#include "config/GameSettings.h"
#include "core/DontDestroyOnLoad.h"
#include "core/Singleton.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/Template.h"
#include "platform/scene/Scene.h"

namespace TessalySDKSlim {

namespace {
constexpr const char* k_MainScene = "scenes/main.json";
}

bool StartGame(engine::Scene& scene, std::string* error) {
    std::string problems;
    for (const std::string& line : Project::Core::GameConfig::StartupProblems()) problems += line + "\n";
    if (const GameSettings* settings = GameSettings::Instance())
        for (const std::string& line : settings->Problems()) problems += line + "\n";
    auto main = engine::AssetStore::Current().LoadTemplate(k_MainScene);
    if (!main) problems += main.Error + "\n";
    // The managers' settings (the remote defaults among them) are authored on the main scene.
    if (main)
        for (const std::string& line : engine::OutOfRangeValues(*main.Value)) problems += line + "\n";
    if (!problems.empty()) {
        if (error) *error = problems;
        return false;
    }
    // The store keeps the parsed template alive for as long as the game runs.
    const engine::Template* source = main.Value.get();
    scene.SetName("Main");
    scene.SetBuilder([source](engine::Scene& s) { engine::InstantiateScene(s, *source); });
    scene.Load();
    return true;
}

void QuitGame() {
    SingletonLifetime::SetApplicationIsQuitting(true);
    DontDestroyOnLoad::OnApplicationQuit();
}

}  // namespace TessalySDKSlim
