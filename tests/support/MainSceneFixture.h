#pragma once
// MainSceneFixture: the real game for scenario tests. A game run (GameFixture) on the authored
// content under assets/, in a game host without drawing (scripted touches reach the UI canvas and
// the colliders, physics runs), with the recording outside-service stand-ins, and the main scene
// built the way the app builds it (StartGame: start-up checks, then scenes/main.json).
//
// With DEFLECT_SCENARIO_SHOTS=<folder> in the environment the host draws offscreen at 540 x 960
// instead, and Shot() writes <folder>/<name>.png: screenshots of a scenario as a player saw it.
#include <functional>
#include <string_view>

#include "platform/input/ScriptedInput.h"
#include "platform/scene/GameObject.h"
#include "support/GameFixture.h"

namespace test {

class MainSceneFixture : public GameFixture {
protected:
    MainSceneFixture();

    /// Builds the main scene; the test fails with the start-up problems when the game cannot start.
    void StartMainScene();
    /// The scripted touches of the host (screen pixels, bottom-left origin).
    engine::ScriptedInput& Touches() { return *Host()->Scripted(); }
    /// A finger goes down at `at` (screen pixels) for a frame and comes up for another.
    void TapAt(engine::Vector2 at);
    /// A key goes down for a frame and comes up for another (the developer shortcuts), with Left Shift held
    /// through it when `shifted`.
    void PressKey(engine::KeyCode key, bool shifted = false);
    /// Writes the last frame as <name>.png when screenshots were asked for; else nothing.
    void Shot(std::string_view name);

    /// Frames of 1/60 s until `done` holds or `seconds` have passed; whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds);
    /// The scene object at a path of names (see app::FindObject); throws when there is none.
    engine::GameObject& Object(std::string_view path);
    /// A press and release at the centre of the UI object at `path`, a frame each.
    void Tap(std::string_view path);
};

}  // namespace test
