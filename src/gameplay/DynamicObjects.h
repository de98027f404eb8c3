#pragma once
// DynamicObjects: an obstacle of a level that the player turns or slides by dragging.
//
// - The player controller hands it one frame's drag amount every frame after all updates
//   (SetVertically / SetHorizontally): it turns by the axis' Euler angles times the amount and
//   slides by the axis' position times a quarter of it, with no limit.
// - With a Reference (a scene object marking the target pose), each drag step tests the pose:
//   rotation by angle (RotationThreshold, degrees), position by squared distance
//   (PositionThreshold, scene units squared). Up to ShowNotGreaterThanLevel a close pose snaps
//   onto the reference, flashes the outline and deselects the object; on later levels it never
//   snaps and the reference's outline stays removed.
// - A ball hitting it plays its impact effect ("VFX_BasicRiffle" beneath it) and an impact sound.
// - The object and everything beneath it are on layer Dynamics; its body is kinematic, so moving
//   the transform pushes balls with the motion's speed.
#include "config/GameConfig.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"

namespace Project::Core {

/// Motion per unit of drag along one screen axis.
struct VerticalProperties {
    /// Local translation per unit of drag, before the factor 0.25.
    engine::Vector3 Position{0, 0, 0};
    /// Local rotation in degrees per unit of drag.
    engine::Vector3 EulerAngles{0, 0, 0};
    void Describe(engine::Fields& f) { f("Position", Position)("EulerAngles", EulerAngles); }
};
struct HorizontalProperties {
    engine::Vector3 Position{0, 0, 0};
    engine::Vector3 EulerAngles{0, 0, 0};
    void Describe(engine::Fields& f) { f("Position", Position)("EulerAngles", EulerAngles); }
};

enum class Transforms : int { Position = 0, Rotation = 1 };
enum class Direction : int { None = 0, Vertically = 1, Horizontally = 2 };

class DynamicObjects final : public engine::Component {
    DEFLECT_COMPONENT(DynamicObjects)
public:
    static constexpr float k_PositionFactor = 0.25f;
    static constexpr std::string_view k_RiffleName = "VFX_BasicRiffle";

    /// Marks the target pose; none for an obstacle that never snaps.
    engine::Ref<engine::GameObject> Reference;
    /// Snapped onto the reference (may be authored: the object then starts there and cannot be selected).
    bool InPlaced = false;
    /// Dragged at least once while it has a reference.
    bool IsMoved = false;

    /// One frame's drag along the vertical motion (amount in screen fractions times the sensitivity).
    void SetVertically(float i_Angle);
    void SetHorizontally(float i_Angle);
    /// The screen axis the object answers to: the one it turns on (vertical first), else the one it
    /// slides on (vertical first); None when no drag moves it.
    Direction GetDragDirection() const;
    /// The unselected outline, when highlighting is enabled and there is an outline.
    void Deselect();
    /// A ball hit the object: its impact effect (unless already emitting), then the impact sound.
    void PlayFX();

    /// Authoring: the outline and body on it or beneath it (the body made kinematic), and layer
    /// Dynamics on the object and all its descendants.
    void Reset();

    const VerticalProperties& Vertical() const { return m_Vertical; }
    const HorizontalProperties& Horizontal() const { return m_Horizontal; }
    engine::Outline* Outliner() const { return m_Outliner.Get(); }
    engine::Outline* RefOutliner() const { return m_RefOutliner.Get(); }
    engine::ParticleEffect* RiffleFX() const { return m_RiffleFX.Get(); }
    const SoundData& ImpactSound() const { return m_SoundData; }

    void Start() override;
    void OnDestroy() override;
    /// Selects the object while a level is played and it has not snapped.
    void OnPressed() override;
    void Describe(engine::Fields& f) override;

private:
    template <class Properties>
    void move(const Properties& i_Motion, float i_Angle);
    void checkReference(Transforms i_Kind);
    void snap(Transforms i_Kind);
    void setToReference();
    /// Self-selection when the level starts (constant shooting only).
    void select();
    void setOutline(const OutlineWidthAndColor& i_Look);
    engine::Routine highlight();

    VerticalProperties m_Vertical;
    HorizontalProperties m_Horizontal;
    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::Outline> m_Outliner;
    engine::Ref<engine::ParticleEffect> m_RiffleFX;
    engine::Ref<engine::Outline> m_RefOutliner;
    SoundData m_SoundData;
};

}  // namespace Project::Core

template <>
inline const std::vector<std::pair<Project::Core::Direction, std::string_view>>
    engine::EnumNames<Project::Core::Direction>{{Project::Core::Direction::None, "None"},
                                                {Project::Core::Direction::Vertically, "Vertically"},
                                                {Project::Core::Direction::Horizontally, "Horizontally"}};
