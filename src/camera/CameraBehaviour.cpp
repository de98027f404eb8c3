/*
 * Moves a camera rig either at once, by copying a configured pose, or over time, by starting
 * tweens towards one. Poses, times and easing are read from GameConfig on each call, while m_FOV
 * carries the base field of view from the pose methods to Zoom. Follow and RotateOnFocus advance
 * by one frame's delta time and act on the component's own transform, whereas poses go to the
 * Parent and Camera transforms. References are checked before use, so a rig with some of them
 * unset still handles the rest.
 */
#include "camera/CameraBehaviour.h"

#include <algorithm>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/time/Time.h"
#include "platform/tween/TransformTweens.h"

namespace Project::Util {

DEFLECT_REGISTER_COMPONENT(CameraBehaviour);

using Project::Core::CameraTransformData;
using Project::Core::CameraVariablesEditor;
using Project::Core::GameConfig;

namespace {
CameraVariablesEditor& cameraConfig() { return GameConfig::Instance()->Camera; }

// Share of the remaining distance to cover this frame. A rate of 5 at 0.02 s gives 0.1. A 0.5 s
// hitch would give 2.5, and the clamp to 1 makes the value land on its target instead of
// overshooting.
float smoothingFactor(float rate) { return engine::Math::Clamp01(rate * engine::Time::DeltaTime()); }
}  // namespace

void CameraBehaviour::SetDefaultTransform() { apply(cameraConfig().TransformData()); }

void CameraBehaviour::SetDefaultTransform(int index) { apply(cameraConfig().GetCameraTransformData(index)); }

void CameraBehaviour::Reset() { SetDefaultTransform(cameraConfig().StartGameCameraIndex); }

void CameraBehaviour::apply(const CameraTransformData& pose) {
    m_CameraTransformData = pose;
    if (Camera) {
        Camera->SetLocalPosition(pose.CameraPosition);
        Camera->SetLocalEulerAngles(pose.CameraRotation);
    }
    if (Parent) {
        Parent->SetLocalPosition(pose.RootPosition);
        Parent->SetLocalEulerAngles(pose.RootRotation);
    }
    if (MainCamera) MainCamera->SetFieldOfView(pose.CameraFieldOfView);
    if (OverheadCamera) {
        OverheadCamera->SetFieldOfView(pose.CameraFieldOfView);
        OverheadCamera->GetTransform().SetLocalPosition(pose.CameraPosition);
        OverheadCamera->GetTransform().SetLocalEulerAngles(pose.CameraRotation);
    }
    // Reads the value back from the camera, so Zoom starts from what the camera reports. Without a
    // main camera the earlier base stays.
    if (MainCamera) m_FOV = MainCamera->FieldOfView();
}

void CameraBehaviour::SetCameraAngle(int index) {
    const CameraVariablesEditor& config = cameraConfig();
    const CameraTransformData& pose = config.GetCameraTransformData(index);
    const float moveTime = config.CameraMoveTime;
    // With a move time of 1 s the turn takes 1.4 s, so rotation is still settling after position
    // and field of view have arrived.
    const float turnTime = moveTime * k_RotationTimeFactor;
    const engine::Ease ease = config.TransitionEase;

    if (Camera) {
        // A blend still running stops where it is; the new one starts from the current pose.
        engine::TweenEngine::Current().Kill(tweenId());
        engine::TweenEngine::Current().KillTarget(*Camera);
    }
    // Shared by the tweens of both cameras, so the single Kill by id above reaches the overhead
    // camera's tweens too, although they move other objects.
    const engine::TweenId id = tweenId();
    const auto blendPose = [&](engine::Transform& holder) {
        engine::Tweens::LocalMove(holder, pose.CameraPosition, moveTime).SetEase(ease).SetId(id);
        engine::Tweens::LocalRotate(holder, pose.CameraRotation, turnTime).SetEase(ease).SetId(id);
    };
    if (Camera) blendPose(*Camera);
    if (MainCamera) blendFieldOfView(*MainCamera, pose.CameraFieldOfView, moveTime);
    if (OverheadCamera) {
        blendPose(OverheadCamera->GetTransform());
        blendFieldOfView(*OverheadCamera, pose.CameraFieldOfView, moveTime);
    }
    // Set to the end value at once, while the tweens are still running, so a Zoom call during the
    // blend is based on the new pose.
    m_FOV = pose.CameraFieldOfView;
}

void CameraBehaviour::blendFieldOfView(engine::Camera& camera, float degrees, float seconds) {
    engine::Tweens::To(camera, &engine::Camera::FieldOfView, &engine::Camera::SetFieldOfView, degrees, seconds)
        .SetEase(cameraConfig().TransitionEase)
        .SetId(tweenId());
}

engine::TweenId CameraBehaviour::tweenId() const { return engine::TweenId(Camera.Get()); }

void CameraBehaviour::LevelFinished() {
    const float moveTime = cameraConfig().CameraMoveTime;
    if (MainCamera) blendFieldOfView(*MainCamera, k_LevelFinishedFieldOfView, moveTime);
    if (OverheadCamera) blendFieldOfView(*OverheadCamera, k_LevelFinishedFieldOfView, moveTime);
}

void CameraBehaviour::Follow(const engine::Vector3& position, float horizontal) {
    const float rate = GameConfig::Instance()->GamePlay.StandardDeltaTimeMultiplier;
    const float edgePan = cameraConfig().EdgePan;
    // Height is smoothed twice, here and again in the final mix, so it lags behind x and z. With a
    // factor of 0.1 and a point jumping from 0 to 10, YAxis becomes 1 and a rig at height 0 moves
    // to 0.1.
    YAxis = engine::Math::Lerp(YAxis, position.y, smoothingFactor(rate));
    // The sideways offset follows at half the rate.
    XAxis = std::clamp(engine::Math::Lerp(XAxis, horizontal, smoothingFactor(rate * 0.5f)), -edgePan, edgePan);
    engine::Transform& rig = GetTransform();
    // The offset runs along the rig's own right axis, so it turns with the rig.
    const engine::Vector3 target = engine::Vector3(position.x, YAxis, position.z) + rig.Right() * XAxis;
    rig.SetPosition(glm::mix(rig.Position(), target, smoothingFactor(rate)));
}

void CameraBehaviour::Zoom(float distance) {
    const float clamped = std::clamp(distance, 1.0f, 3.0f);
    if (!MainCamera) return;
    // A distance of 2 gives (2 - 1) / 2 x 15 = 7.5 degrees over the base. Starting from m_FOV
    // instead of the current value keeps repeated calls from adding up.
    MainCamera->SetFieldOfView(m_FOV + (clamped - 1) / 2 * k_MaxZoomDegrees);
    if (OverheadCamera) OverheadCamera->SetFieldOfView(MainCamera->FieldOfView());
}

void CameraBehaviour::SyncRotation(const engine::Vector3& forward) {
    // Normalising a vector of zero length would put NaN into the rotation, so the rig keeps its
    // present one.
    if (glm::length(forward) < 1e-6f) return;
    GetTransform().SetRotation(glm::quatLookAtLH(glm::normalize(forward), engine::Math::k_Up));
}

void CameraBehaviour::RotateOnFocus() {
    // Degrees per second = turns per minute x 360 / 60.
    const float degrees = cameraConfig().RotationsPerMinute * 6 * engine::Time::DeltaTime();
    GetTransform().Rotate({0, degrees, 0}, engine::Space::Self);
}

void CameraBehaviour::Describe(engine::Fields& f) {
    f("m_CameraTransformData", m_CameraTransformData)("m_FOV", m_FOV)("Parent", Parent)("Camera", Camera)(
        "MainCamera", MainCamera)("OverheadCamera", OverheadCamera)("YAxis", YAxis)("XAxis", XAxis);
}

}  // namespace Project::Util
