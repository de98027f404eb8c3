/*
 * Writes each analytics call as a named entry of a CallRecorder, with its arguments as JSON
 * fields, and holds the process-wide pointer to the SDK in use. Nothing is kept between calls
 * except the recorder, so the entries follow the order in which the game makes its calls.
 */
#include "platform/sdk/GameAnalytics.h"

namespace engine {

namespace {
GameAnalyticsSdk* s_Current = nullptr;
}

GameAnalyticsSdk* GameAnalyticsSdk::Current() { return s_Current; }
void GameAnalyticsSdk::SetCurrent(GameAnalyticsSdk* sdk) { s_Current = sdk; }

std::string_view ToText(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Start: return "Start";
        case GAProgressionStatus::Complete: return "Complete";
        case GAProgressionStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the three enumerators; the switch has no default.
    return "Start";
}

RecordingGameAnalyticsSdk::RecordingGameAnalyticsSdk(const std::filesystem::path& folder)
    : m_Record(folder / k_FileName) {}

void RecordingGameAnalyticsSdk::SetAvailableCustomDimensions(int dimension, const std::vector<std::string>& values) {
    m_Record.Record("SetAvailableCustomDimensions", {{"dimension", dimension}, {"values", values}});
}

void RecordingGameAnalyticsSdk::Initialize() { m_Record.Record("Initialize"); }

void RecordingGameAnalyticsSdk::AddDesignEvent(std::string_view eventId, std::optional<float> value) {
    // A missing value is written as null, which keeps it distinct from an event whose value is 0.
    m_Record.Record("AddDesignEvent",
                    {{"eventId", eventId}, {"value", value ? OrderedJson(*value) : OrderedJson(nullptr)}});
}

void RecordingGameAnalyticsSdk::AddProgressionEvent(GAProgressionStatus status, std::string_view progression) {
    m_Record.Record("AddProgressionEvent", {{"status", ToText(status)}, {"progression", progression}});
}

void RecordingGameAnalyticsSdk::SetCustomDimension01(std::string_view value) {
    m_Record.Record("SetCustomDimension01", {{"value", value}});
}

}  // namespace engine
