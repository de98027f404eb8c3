#pragma once
// ObjectsRig: a game host (physics, scripted touches, the UI canvas) with the managers the level
// objects talk to, on the authored templates (tests/fixtures/gameplay_objects links assets/templates
// and carries a game configuration of its own, whose levels are empty level roots).
//
//   Game      GameManager (its first frame loads an empty level and the player template)
//   Storage   StorageManager: the persisted level decides the guided levels and the bonus rule
//   Sound     SoundManager with its effect source, playing on Mixer
//   HUD       the authored HUD canvas with the full-screen input button
// A player controller is guaranteed after the constructor (the level flow's, else one of its own).
#include <string_view>

#include "config/GameConfig.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerController.h"
#include "input/ExtendedButton.h"
#include "platform/assets/Fields.h"
#include "platform/audio/AudioMixer.h"
#include "platform/math/Math.h"
#include "support/GameFixture.h"

namespace test {

class ObjectsRig : public GameFixture {
protected:
    ObjectsRig();
    ~ObjectsRig() override;

    Project::Core::GameConfig& Config() { return *Project::Core::GameConfig::Instance(); }
    TessalySDKSlim::GameManager& Game() { return *TessalySDKSlim::GameManager::Instance(); }
    Project::Core::PlayerController& Player() { return *m_Player; }
    TessalySDKSlim::ExtendedButton& InputButton();

    /// The persisted level being played.
    void SetLevel(int level);
    /// The level starts as after the tap to start: state Playing, OnLevelStarted raised.
    void StartLevel();
    /// A fresh copy of an authored template under `parent`, placed at a world pose.
    engine::GameObject& Make(std::string_view assetPath, engine::Transform* parent = nullptr,
                             const engine::Vector3& position = {0, 0, 0}, const engine::Vector3& euler = {0, 0, 0});
    /// A static box on layer Default (floor, wall, basket).
    engine::GameObject& StaticBox(const engine::Vector3& center, const engine::Vector3& size, int layer = 0);
    /// A finger pressing the screen's centre and lifting a frame later (the input button's release).
    void TapScreen();
    /// A press straight down onto the collider under a world point, as a touch reaching the scene.
    bool PressAt(const engine::Vector3& world);

    /// Reads authored fields onto a component the way a template does (no references).
    static void Author(engine::Component& component, const engine::Json& fields);

    /// Sound effects started on the mixer so far (voices still playing).
    int SoundsPlaying() const { return Mixer.PlayingCount(); }

    engine::AudioMixer Mixer;

private:
    Project::Core::PlayerController* m_Player = nullptr;
};

}  // namespace test
