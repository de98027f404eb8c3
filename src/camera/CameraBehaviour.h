#pragma once
// CameraBehaviour: the component on the camera rig. Places the rig in one of the authored poses of
// GameConfig Camera, blends between poses with tweens, follows a point, zooms by widening the field
// of view and turns the rig slowly about its vertical axis.
//
// The rig drives two cameras that always share pose and field of view: the main camera and an
// overhead camera. Nothing in the game calls the operations during play, so the rig keeps the pose
// authored in the scene; they are the rig's interface for scripts, UI controls or animation events.
// Every blend tween has the Camera holder as its id and target, so a new blend kills the last one.
#include "config/GameConfig.h"
#include "core/ExecutionOrder.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenTypes.h"

namespace Project::Util {

class CameraBehaviour final : public engine::Component {
    DEFLECT_COMPONENT(CameraBehaviour)
public:
    static constexpr int k_ExecutionOrder = TessalySDKSlim::eExecutionOrder::CameraBehaviour;
    /// Field of view of a finished level, in degrees.
    static constexpr float k_LevelFinishedFieldOfView = 90;
    /// Zoom widens the field of view by up to this many degrees.
    static constexpr float k_MaxZoomDegrees = 15;
    /// Rotation blends take this much longer than position and field of view.
    static constexpr float k_RotationTimeFactor = 1.4f;

    /// The pose last applied by SetDefaultTransform.
    Project::Core::CameraTransformData m_CameraTransformData;
    /// Base field of view for Zoom, in degrees.
    float m_FOV = 60;
    /// The rig's root: receives RootPosition and RootRotation.
    engine::Ref<engine::Transform> Parent;
    /// The camera holder: receives CameraPosition and CameraRotation; id of every camera tween.
    engine::Ref<engine::Transform> Camera;
    engine::Ref<engine::Camera> MainCamera;
    /// Its transform gets the holder's local pose, and it gets the same field of view.
    engine::Ref<engine::Camera> OverheadCamera;
    /// Smoothed height of the followed point.
    float YAxis = 0;
    /// Smoothed sideways offset.
    float XAxis = 0;

    /// Applies the selected default pose at once (index clamped into the list).
    void SetDefaultTransform();
    /// Applies pose `index` at once; an index outside the list is the caller's error.
    void SetDefaultTransform(int index);
    /// Authoring reset: the pose at StartGameCameraIndex.
    void Reset();
    /// Blends the camera holder and both cameras to pose `index`; the root is not moved.
    void SetCameraAngle(int index);
    /// One smoothing step towards a followed point with a sideways offset; call every frame.
    void Follow(const engine::Vector3& position, float horizontal);
    /// Widens the field of view: distance clamped to [1, 3] gives 0 to 15 degrees over m_FOV.
    void Zoom(float distance);
    /// Points the rig's own transform along `forward`.
    void SyncRotation(const engine::Vector3& forward);
    /// Turns the rig's own transform about its vertical axis at RotationsPerMinute; call every frame.
    void RotateOnFocus();
    /// Blends both cameras' field of view to 90 degrees.
    void LevelFinished();

    void Describe(engine::Fields& f) override;

private:
    void apply(const Project::Core::CameraTransformData& pose);
    void blendFieldOfView(engine::Camera& camera, float degrees, float seconds);
    /// The id of every camera tween: the Camera holder (none without one).
    engine::TweenId tweenId() const;
};

}  // namespace Project::Util
