#pragma once
// Small components, a transform type and configuration assets that the asset tests load by name.
#include <string>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/log/Log.h"

namespace assettest {

/// Every Awake and OnEnable of the recorders, as "<object>/<type>.<callback>", with "->target" when
/// the Target reference was already set at Awake.
inline std::vector<std::string> g_Calls;

class AssetTestRecorder : public engine::Component {
    DEFLECT_COMPONENT(AssetTestRecorder)
    engine::Ref<engine::GameObject> Target;
    engine::Vector3 AwakePosition{};
    void Describe(engine::Fields& f) override;
    void Awake() override;
    void OnEnable() override;
};

class AssetTestEarly : public AssetTestRecorder {
    DEFLECT_COMPONENT(AssetTestEarly)
    static constexpr int k_ExecutionOrder = -70;
};

class AssetTestLate : public AssetTestRecorder {
    DEFLECT_COMPONENT(AssetTestLate)
    static constexpr int k_ExecutionOrder = 100;
};

class AssetTestMover : public engine::Component {
    DEFLECT_COMPONENT(AssetTestMover)
    float Speed = 1;
    engine::Vector3 Direction{0, 0, 0};
    std::string Label;
    std::vector<int> Steps;
    engine::Ref<engine::GameObject> Target;
    engine::Ref<AssetTestRecorder> Peer;
    engine::TemplateRef Spawn;
    void Describe(engine::Fields& f) override;
};

/// Counts its updates.
class AssetTestTicker : public engine::Component {
    DEFLECT_COMPONENT(AssetTestTicker)
    int Updates = 0;
    void Update() override { ++Updates; }
};

/// Stands for a UI rectangle: a transform type with fields of its own.
class AssetTestPanel : public engine::Transform {
    DEFLECT_COMPONENT(AssetTestPanel)
    engine::Vector2 Size{0, 0};
    void Describe(engine::Fields& f) override;
};

struct AssetTestInput {
    float Sensitivity = 0;
    int Mode = 0;
    void Describe(engine::Fields& f);
};

class AssetTestConfig : public engine::ConfigAsset {
    DEFLECT_CONFIG_ASSET(AssetTestConfig)
    std::string Title;
    AssetTestInput Input;
    std::vector<engine::TemplateRef> Levels;
    void Describe(engine::Fields& f) override;
};

class AssetTestPalette : public engine::ConfigAsset {
    DEFLECT_CONFIG_ASSET(AssetTestPalette)
    engine::Color Tint;
    void Describe(engine::Fields& f) override;
};

/// Registered, with no file of its type anywhere.
class AssetTestUnused : public engine::ConfigAsset {
    DEFLECT_CONFIG_ASSET(AssetTestUnused)
};

/// The folder of the asset fixtures, as a store root.
std::string FixtureRoot(const std::string& sub = "");

/// Captures log lines and keeps them off the console while a test runs.
struct QuietLog {
    engine::CaptureSink Lines;
    QuietLog() { engine::Log::SetConsoleEnabled(false); }
    ~QuietLog() { engine::Log::SetConsoleEnabled(true); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

    /// How many error lines read exactly `line`.
    long ErrorCount(const std::string& line) const;
    /// Every line, each cut to 300 characters, for a failure message.
    std::string AllLines() const;
};

}  // namespace assettest
