#pragma once
// The GameAnalytics SDK as the game uses it: custom dimensions, initialisation, design and progression events.
// Main thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/CallRecorder.h"

namespace engine {

enum class GAProgressionStatus { Start, Complete, Fail };

class GameAnalyticsSdk {
public:
    virtual ~GameAnalyticsSdk() = default;

    /// The allowed values of custom dimensions 01 to 03; read by the following Initialize.
    virtual void SetAvailableCustomDimensions(int dimension, const std::vector<std::string>& values) = 0;
    virtual void Initialize() = 0;
    /// `value` empty: the event carries no value.
    virtual void AddDesignEvent(std::string_view eventId, std::optional<float> value) = 0;
    virtual void AddProgressionEvent(GAProgressionStatus status, std::string_view progression) = 0;
    virtual void SetCustomDimension01(std::string_view value) = 0;

    /// The SDK the game talks to; not owned, null when none is installed.
    static GameAnalyticsSdk* Current();
    static void SetCurrent(GameAnalyticsSdk* sdk);
};

/// The status as the SDK names it: "Start", "Complete", "Fail".
std::string_view ToText(GAProgressionStatus status);

/// Desktop stand-in: records every call in "gameanalytics.jsonl" under its folder.
class RecordingGameAnalyticsSdk final : public GameAnalyticsSdk {
public:
    static constexpr std::string_view k_FileName = "gameanalytics.jsonl";

    explicit RecordingGameAnalyticsSdk(const std::filesystem::path& folder);

    void SetAvailableCustomDimensions(int dimension, const std::vector<std::string>& values) override;
    void Initialize() override;
    void AddDesignEvent(std::string_view eventId, std::optional<float> value) override;
    void AddProgressionEvent(GAProgressionStatus status, std::string_view progression) override;
    void SetCustomDimension01(std::string_view value) override;

    const CallRecorder& Record() const { return m_Record; }

private:
    CallRecorder m_Record;
};

}  // namespace engine
