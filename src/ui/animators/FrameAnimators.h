#pragma once
// Animators that work every frame or with a tween of their own, outside the AnimatorBase family:
// an endless bob (TransformYoyo), constant-speed rotations and a scrolling texture (UVPanner).
// Rotations are about the object's own axes, in degrees, times the frame time of the callback they
// run in.
#include "core/CallbackList.h"
#include "platform/assets/Fields.h"
#include "platform/math/Math.h"
#include "platform/ui/UI.h"

namespace Project {

/// Bobs a UI rectangle (or else a transform) up by m_Offset and back, forever, restarting on every
/// level load. The tween's id is the component, so a second start while bobbing does nothing.
class TransformYoyo final : public engine::Component {
    DEFLECT_COMPONENT(TransformYoyo)
public:
    void StartAnimation();
    /// Kills the bob and eases the transform back to the base position over m_Duration.
    void StopAnimation();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Describe(engine::Fields& f) override;

private:
    engine::Ref<engine::RectTransform> m_Rectransform;
    engine::Ref<engine::Transform> m_Transform;
    float m_Offset = 0.5f;
    float m_Duration = 0.25f;
    bool m_StartOnEnble = true;
    engine::Vector3 m_BasePos{0, 0, 0};
    TessalySDKSlim::CallbackList<>::Token m_LoadedToken = 0;
};

}  // namespace Project

namespace TessalySDKSlim {

/// When SimpleRotator works.
enum class eUpdateType : int { Update = 0, FixedUpdate = 1, LateUpdate = 2 };

/// Turns by RotationVector x Speed degrees a second, in the callback UpdateType names (another value: never).
class SimpleRotator final : public engine::Component {
    DEFLECT_COMPONENT(SimpleRotator)
public:
    eUpdateType UpdateType = eUpdateType::Update;
    float Speed = 0;
    engine::Vector3 RotationVector{0, 0, 0};

    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void Describe(engine::Fields& f) override;

private:
    void turn(eUpdateType i_Callback);
};

}  // namespace TessalySDKSlim

/// Turns by RotationVector x Speed degrees a second, every frame.
class SimpleRotatorV2 final : public engine::Component {
    DEFLECT_COMPONENT(SimpleRotatorV2)
public:
    float Speed = 0;
    engine::Vector3 RotationVector{0, 0, 0};
    void Update() override;
    void Describe(engine::Fields& f) override;
};

/// Turns about one of its own axes at m_RotationsPerMinute (6 degrees a second per turn a minute).
class TransformRotator final : public engine::Component {
    DEFLECT_COMPONENT(TransformRotator)
public:
    enum class RotationAxis : int { X = 0, Y = 1, Z = 2 };

    void Update() override;
    void Describe(engine::Fields& f) override;

private:
    float m_RotationsPerMinute = 0;
    bool m_IsCounterClockWise = false;
    RotationAxis m_RotationAxis = RotationAxis::X;
};

namespace TessalySDKSlim {

/// Scrolls the sprite of a UI image (Image): from its first frame the sprite repeats UVScale times
/// across the image, and every frame it moves on by UVPanDirection x AnimationSpeed x frame time,
/// in sprite widths and heights. The offset is never wrapped; the drawing wraps the sprite round.
class UVPanner final : public engine::Component {
    DEFLECT_COMPONENT(UVPanner)
public:
    float AnimationSpeed = 0;
    engine::Vector2 UVPanDirection{0, 0};
    engine::Vector2 UVScale{1, 1};
    engine::Ref<engine::UIImage> Image;

    void Start() override;
    void Update() override;
    void Describe(engine::Fields& f) override;

private:
    engine::Vector2 m_UVs{0, 0};  // the offset so far
};

}  // namespace TessalySDKSlim

template <>
inline const std::vector<std::pair<TessalySDKSlim::eUpdateType, std::string_view>>
    engine::EnumNames<TessalySDKSlim::eUpdateType>{{TessalySDKSlim::eUpdateType::Update, "Update"},
                                                   {TessalySDKSlim::eUpdateType::FixedUpdate, "FixedUpdate"},
                                                   {TessalySDKSlim::eUpdateType::LateUpdate, "LateUpdate"}};
template <>
inline const std::vector<std::pair<TransformRotator::RotationAxis, std::string_view>>
    engine::EnumNames<TransformRotator::RotationAxis>{{TransformRotator::RotationAxis::X, "X"},
                                                      {TransformRotator::RotationAxis::Y, "Y"},
                                                      {TransformRotator::RotationAxis::Z, "Z"}};
