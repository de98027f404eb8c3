#pragma once
// AutoPlayer: plays the game by itself with scripted touches, as a player would: it waits for the
// splash to finish, taps the welcome screen, drags every obstacle onto its target pose (pressing it
// first, turning back when a step took it further away), waits for the win screen, answers the
// rate-us popup "later" when it asks, and taps next; after a gift level it opens and claims the gift
// chest when the offer is there, else leaves through "LOSE IT". A level not won within its time is
// restarted from the in-game HUD; a failed level from the lose screen's restart button.
// One progress line per level try on standard output, saying what it met.
//
// Used by `deflect --headless --autoplay N`; its small helpers serve the scenario tests too.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/input/ScriptedInput.h"
#include "platform/math/Math.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"

namespace Project::Core {
class DynamicObjects;
}

namespace app {

/// The welcome screen, and its button a tap on which starts the level.
inline constexpr std::string_view k_Welcome = "Screens/Welcome";
inline constexpr std::string_view k_StartButton = "Screens/Welcome/TapToStart";

/// The scene object at a path of names: the first object of that name anywhere in the scene,
/// then child by child; nullptr when there is none.
engine::GameObject* FindObject(const engine::Scene& scene, std::string_view path);
/// The centre of a UI element on the screen (pixels, bottom-left origin).
engine::Vector2 ScreenCentre(const engine::GameObject& ui);
/// Where a scene point is on the screen, seen by the main camera.
engine::Vector2 ScreenPoint(const engine::Scene& scene, const engine::Vector3& world);
/// A finger dragging one obstacle onto its target pose, a step a frame along the screen axis the
/// obstacle answers to, turning back whenever a step took it further away.
class TargetDrag {
public:
    /// Close enough to the target for the balls to find the basket, on levels that do not snap.
    static constexpr float k_OnTarget = 1;

    TargetDrag(Project::Core::DynamicObjects& obstacle, engine::Vector2 finger, float pixelsPerStep);
    engine::Vector2 Finger() const { return m_Finger; }
    /// Snapped onto the target, or within k_OnTarget of it (or the obstacle is gone).
    bool Arrived() const;
    /// The finger's position for the next frame.
    engine::Vector2 Next();
    /// How far an obstacle is from its target pose: degrees plus ten per scene unit.
    static float OffTarget(const Project::Core::DynamicObjects& obstacle);

private:
    engine::Ref<Project::Core::DynamicObjects> m_Obstacle;
    engine::Vector2 m_Finger;
    engine::Vector2 m_Step;
    float m_Last;
    bool m_JustTurned = false;
};

class AutoPlayer final : public engine::Component {
    DEFLECT_COMPONENT(AutoPlayer)
public:
    /// The host's scripted touches; set before the first frame.
    engine::ScriptedInput* Touches = nullptr;
    /// Levels to win before it is done.
    int Levels = 1;
    /// Tries per level before it gives up.
    int Tries = 3;
    /// Where the progress lines go; none keeps quiet.
    std::FILE* Progress = stdout;

    bool Done() const { return m_Done; }
    /// Every level asked for was won.
    bool Succeeded() const { return m_Won == Levels; }

    void Start() override;

private:
    engine::Routine play();
    engine::GameObject& ui(std::string_view path) const;
    void report(int level, const std::string& name, const std::string& outcome) const;

    int m_Won = 0;
    bool m_Done = false;
};

}  // namespace app
