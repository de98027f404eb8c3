#pragma once
// ScreensRig: a game run with the service managers, the game flow and the authored screens
// (templates/ui/Screens.json) on a 1080 x 1920 canvas, with taps through the canvas's pointer flow
// and haptic requests recorded.
//
// Configuration comes from the spine fixtures, with the HUD timings of the shipped configuration
// (those fixtures leave them at 0) and a base reward of 25 coins, set by StartGame; the screens
// read them on every use, so a test may change them afterwards. StartGame runs the first frame, so
// the first level is loaded and the welcome screen initialised when it returns.
#include <string_view>

#include "config/GameConfig.h"
#include "gameplay/GameManager.h"
#include "platform/assets/AssetStore.h"
#include "platform/haptics/Haptics.h"
#include "platform/ui/UI.h"
#include "state/StorageManager.h"
#include "support/GameFixture.h"
#include "support/ManagerScene.h"
#include "ui/screens/LoseScreen.h"
#include "ui/screens/WelcomeScreen.h"
#include "ui/screens/WinScreen.h"

namespace test {

class ScreensRig : public GameFixture {
protected:
    ScreensRig();
    ~ScreensRig() override;

    /// Builds the managers and the screens (awake, as after a scene load) without running a frame.
    void BuildGame();
    /// BuildGame, then the first frame.
    void StartGame() {
        BuildGame();
        Step();
    }
    /// Ends this run and starts another on the same preference store (the configuration is read again).
    void RelaunchGame();

    /// The object at `path` below the screens' root ("Welcome/Root/Settings"); fails the test when absent.
    engine::GameObject& Object(std::string_view path);
    template <class T>
    T& Get(std::string_view path) {
        T* found = Object(path).GetComponent<T>();
        if (!found) ADD_FAILURE() << path << " has no " << T::k_TypeName;
        return *found;
    }
    engine::RectTransform& Rect(std::string_view path) { return Get<engine::RectTransform>(path); }

    /// A press and release at the centre of the object's rectangle, through the canvas.
    void Tap(std::string_view path);

    Project::Core::GameConfig& Config() { return *Project::Core::GameConfig::Instance(); }
    TessalySDKSlim::GameManager& Game() { return *m_Managers.Game; }
    TessalySDKSlim::StorageManager& Storage() { return *m_Managers.Storage; }
    Project::UI::Screen_Welcome& Welcome() { return Get<Project::UI::Screen_Welcome>("Welcome"); }
    Project::UI::Screen_Win& Win() { return Get<Project::UI::Screen_Win>("Win"); }
    Project::UI::Screen_Lose& Lose() { return Get<Project::UI::Screen_Lose>("Lose"); }

    /// Plays the level to its end the way a goal does, then waits the real second until the win screen opens.
    void WinLevel();
    /// Starts the level and fails it, offering a continue or not, then waits the real second until the lose
    /// screen opens.
    void FailLevel(bool offerContinue, TessalySDKSlim::GameoverState state = TessalySDKSlim::GameoverState::Fallen);

    engine::RecordingHaptics Haptics;

private:
    void setConfig();

    engine::AssetStore m_Content{engine::AssetStore::DefaultRoot()};
    ManagerScene m_Managers;
    engine::Ref<engine::GameObject> m_Screens;
};

}  // namespace test
