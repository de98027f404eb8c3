/*
 * Gives the asset test types their behaviour and registers them under the names that fixture files
 * use. Each Describe ties field names to members, and the names must match the keys in those files
 * exactly, including the lower-case "size". The recorders report through note(), which appends to
 * the shared g_Calls list that tests compare with an expected order.
 */
#include "TestTypes.h"

#include <algorithm>

#include "platform/assets/FieldCodecs.h"
#include "support/Paths.h"

namespace assettest {

namespace {
// Builds entries such as "Arm/AssetTestRecorder.Awake->Robot". TypeName() is asked on the object,
// so derived recorders appear under their own names.
void note(const AssetTestRecorder& r, const char* callback) {
    std::string call = r.Name() + "/" + std::string(r.TypeName()) + "." + callback;
    if (r.Target) call += "->" + r.Target->Name();
    g_Calls.push_back(std::move(call));
}
}  // namespace

void AssetTestRecorder::Awake() {
    // Stored now because the object may move later; tests use it to see where it stood on waking.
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
// The variable exists only so that the call runs during static initialisation, before a test loads
// a template.
[[maybe_unused]] static const bool s_BallLayer = engine::RegisterLayerName("AssetTestBall", 10);

void AssetTestRecorder::Describe(engine::Fields& f) { f("Target", Target); }

void AssetTestMover::Describe(engine::Fields& f) {
    f("Speed", Speed)("Direction", Direction)("Label", Label)("Steps", Steps);
    f("Target", Target)("Peer", Peer)("Spawn", Spawn);
}

void AssetTestPanel::Describe(engine::Fields& f) { f("size", Size); }

void AssetTestInput::Describe(engine::Fields& f) { f("Sensitivity", Sensitivity)("Mode", Mode); }

void AssetTestConfig::Describe(engine::Fields& f) { f("Title", Title)("Input", Input)("Levels", Levels); }

void AssetTestPalette::Describe(engine::Fields& f) { f("Tint", Tint); }

long QuietLog::ErrorCount(const std::string& line) const {
    return std::count_if(Lines.Lines().begin(), Lines.Lines().end(), [&](const engine::CaptureSink::Line& l) {
        return l.Level == engine::LogLevel::Error && l.Text == line;
    });
}

std::string QuietLog::AllLines() const {
    std::string all;
    for (const std::string& t : Lines.Texts()) all += "\n  " + t.substr(0, 300);
    return all;
}

}  // namespace assettest
