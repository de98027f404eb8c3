/*
 * Holds the process-wide pointer to the SDK in use, and implements a version of it that turns each
 * call into a record instead of contacting a service.
 */
#include "platform/sdk/AppsFlyer.h"

namespace engine {

namespace {
AppsFlyerSdk* s_Current = nullptr;
}

AppsFlyerSdk* AppsFlyerSdk::Current() { return s_Current; }
void AppsFlyerSdk::SetCurrent(AppsFlyerSdk* sdk) { s_Current = sdk; }

RecordingAppsFlyerSdk::RecordingAppsFlyerSdk(const std::filesystem::path& folder) : m_Record(folder / k_FileName) {}

void RecordingAppsFlyerSdk::SetIsDebug(bool debug) { m_Record.Record("SetIsDebug", {{"debug", debug}}); }

void RecordingAppsFlyerSdk::InitSdk(std::string_view devKey, std::string_view appId,
                                    AppsFlyerConversionReceiver* receiver) {
    // The receiver is only stored, and is handed back through Receiver(); no method here calls it.
    m_Receiver = receiver;
    // The key is masked before it reaches the recorder, which keeps the arguments in memory as
    // well as on disk.
    m_Record.Record("InitSdk",
                    {{"devKey", MaskSecret(devKey)}, {"appId", appId}, {"hasReceiver", receiver != nullptr}});
}

void RecordingAppsFlyerSdk::StartSdk() { m_Record.Record("StartSdk"); }

void RecordingAppsFlyerSdk::SendEvent(std::string_view name, const TextPairs& values) {
    m_Record.Record("SendEvent", {{"name", name}, {"values", ToJsonObject(values)}});
}

void RecordingAppsFlyerSdk::Log(std::string_view tag, std::string_view message) {
    m_Record.Record("Log", {{"tag", tag}, {"message", message}});
}

}  // namespace engine
