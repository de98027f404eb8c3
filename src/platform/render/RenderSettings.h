#pragma once
// RenderSettings: the scene-wide look shared by every camera: sky, ambient light and fog.
//
// One process-wide value (RenderSettings::Active()) that game code reads and changes at run time,
// as windows that swap the lighting and restore it afterwards do. A RenderEnvironment component in
// a scene template sets it when the scene wakes.
#include "platform/assets/Fields.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace engine {

/// The sky drawn behind everything: a vertical gradient from Bottom through Horizon to Top.
struct SkyGradient {
    Color Top = Color::FromBytes(84, 156, 236);
    Color Horizon = Color::FromBytes(200, 228, 250);
    Color Bottom = Color::FromBytes(236, 226, 212);

    bool operator==(const SkyGradient&) const = default;
    void Describe(Fields& f);
};

struct RenderSettings {
    SkyGradient Sky;
    Color AmbientColor = Color::FromBytes(126, 132, 150);
    bool Fog = true;
    Color FogColor = Color::FromBytes(200, 228, 250);
    /// Exponential fog: the share of a surface's colour left at distance d is exp(-FogDensity * d).
    float FogDensity = 0.01f;

    void Describe(Fields& f);

    /// The settings every camera draws with.
    static RenderSettings& Active();
};

/// Authored render settings of a scene; copied into RenderSettings::Active() on Awake.
class RenderEnvironment : public Component {
    DEFLECT_COMPONENT(RenderEnvironment)

    RenderSettings Settings;
    void Awake() override { RenderSettings::Active() = Settings; }
    void Describe(Fields& f) override;
};

}  // namespace engine
