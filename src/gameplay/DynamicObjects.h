#pragma once
// DynamicObjects: an obstacle of a level that the player turns or slides by dragging.
//
// - The player controller hands it one frame's drag amount every frame after all updates
//   (SetVertically / SetHorizontally): it turns by the axis' Euler angles times the amount and
//   slides by the axis' position times a quarter of it, as far as the axis' Range lets it go from
//   the start pose (no limit when the template gives none).
// - With a Reference (a scene object marking the target pose), each drag step tests the pose:
//   rotation by angle (RotationThreshold, degrees), position by squared distance
//   (PositionThreshold, scene units squared). Up to ShowNotGreaterThanLevel a close pose snaps
//   onto the reference, flashes the outline and deselects the object; on later levels it never
//   snaps and the reference's outline stays removed.
// - A ball hitting it plays its impact effect ("VFX_BasicRiffle" beneath it) and an impact sound.
// - The object and everything beneath it are on layer Dynamics; its body is kinematic, so moving
//   the transform pushes balls with the motion's speed.
#include <limits>

#include "config/GameConfig.h"
#include "platform/math/Math.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"

namespace Project::Core {

/// Motion per unit of drag along one screen axis.
struct MotionProperties {
    /// Local translation per unit of drag, before the factor 0.25.
    engine::Vector3 Position{0, 0, 0};
    /// Local rotation in degrees per unit of drag.
    engine::Vector3 EulerAngles{0, 0, 0};
    /// How far this motion may carry the obstacle from the pose it starts the level in, as (least,
    /// most): degrees along EulerAngles for a turn, else scene units along Position for a slide (a
    /// motion that turns and slides is measured by its turn). Every drag step is clamped to it, so
    /// a level keeps each obstacle on the board and clear of the walls; (-20, 90) turns 20 degrees
    /// one way and 90 the other, (0, 2.5) slides up to 2.5 units forwards only. Without it the
    /// motion has no limit.
    engine::Vector2 Range{-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    void Describe(engine::Fields& f);
};
struct VerticalProperties : MotionProperties {};
struct HorizontalProperties : MotionProperties {};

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
    /// One drag step along a motion, clamped to its Range; io_Travel is how far the motion has carried
    /// the obstacle so far, in the Range's units.
    void move(const MotionProperties& i_Motion, float& io_Travel, float i_Angle);
    void checkReference(Transforms i_Kind);
    void snap(Transforms i_Kind);
    void setToReference();
    /// Self-selection when the level starts (constant shooting only).
    void select();
    void setOutline(const OutlineWidthAndColor& i_Look);
    engine::Routine highlight();

    VerticalProperties m_Vertical;
    HorizontalProperties m_Horizontal;
    float m_VerticalTravel = 0;
    float m_HorizontalTravel = 0;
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
