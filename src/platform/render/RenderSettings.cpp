/*
 * Holds the shared render settings, built on the first Active() call, and names the fields of each
 * settings type.
 */
#include "platform/render/RenderSettings.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(RenderEnvironment);

RenderSettings& RenderSettings::Active() {
    static RenderSettings settings;
    return settings;
}

void SkyGradient::Describe(Fields& f) { f("Top", Top)("Horizon", Horizon)("Bottom", Bottom); }

void RenderSettings::Describe(Fields& f) {
    f("Sky", Sky)("AmbientColor", AmbientColor)("Fog", Fog)("FogColor", FogColor)("FogDensity", FogDensity);
}

// Forwards to Settings, so its fields sit directly on the component.
void RenderEnvironment::Describe(Fields& f) { Settings.Describe(f); }

}  // namespace engine
