/*
 * Logs the recorder's callbacks to the shared list g_Calls in the order they happen, and registers
 * the test types and a layer name with the engine.
 */
#include "TestTypes.h"
#include "support/Paths.h"

namespace assettest {

namespace {
void note(const AssetTestRecorder& r, const char* callback) {
    // A recorder of type T on object A with target B gives "A/T.Awake->B"; without a target the
    // arrow part is missing.
    std::string call = r.Name() + "/" + std::string(r.TypeName()) + "." + callback;
    if (r.Target) call += "->" + r.Target->Name();
    g_Calls.push_back(std::move(call));
}
}  // namespace

void AssetTestRecorder::Awake() {
    AwakePosition = GetTransform().Position();
    note(*this, "Awake");
}

void AssetTestRecorder::OnEnable() { note(*this, "OnEnable"); }

std::string FixtureRoot(const std::string& sub) {
    return test::FixturesRoot().string() + "/assets" + (sub.empty() ? "" : "/" + sub);
}

DEFLECT_REGISTER_COMPONENT(AssetTestRecorder);
DEFLECT_REGISTER_COMPONENT(AssetTestEarly);
DEFLECT_REGISTER_COMPONENT(AssetTestLate);
DEFLECT_REGISTER_COMPONENT(AssetTestMover);
DEFLECT_REGISTER_COMPONENT(AssetTestTicker);
DEFLECT_REGISTER_TRANSFORM(AssetTestPanel);
DEFLECT_REGISTER_CONFIG_ASSET(AssetTestConfig);
DEFLECT_REGISTER_CONFIG_ASSET(AssetTestPalette);
DEFLECT_REGISTER_CONFIG_ASSET(AssetTestUnused);
// The variable exists only so that its initialiser registers the layer.
[[maybe_unused]] static const bool s_BallLayer = engine::RegisterLayerName("AssetTestBall", 10);

}  // namespace assettest
