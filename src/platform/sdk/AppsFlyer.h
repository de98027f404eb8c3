#pragma once
// The AppsFlyer attribution SDK as the game uses it: initialisation with a developer key, start, in-app events, its
// own log, and the install-conversion callbacks it delivers to a receiver. Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/sdk/CallRecorder.h"
#include "platform/sdk/TextPairs.h"

namespace engine {

/// Receives the attribution results; the SDK calls these on the main thread.
class AppsFlyerConversionReceiver {
public:
    virtual ~AppsFlyerConversionReceiver() = default;
    virtual void OnConversionDataSuccess(std::string_view conversionData) = 0;
    virtual void OnConversionDataFail(std::string_view error) = 0;
    virtual void OnAppOpenAttribution(std::string_view attributionData) = 0;
    virtual void OnAppOpenAttributionFailure(std::string_view error) = 0;
};

class AppsFlyerSdk {
public:
    virtual ~AppsFlyerSdk() = default;

    virtual void SetIsDebug(bool debug) = 0;
    /// `devKey` is a secret: implementations never write it out in the clear. `receiver` is not owned and must
    /// outlive the SDK's use of it.
    virtual void InitSdk(std::string_view devKey, std::string_view appId, AppsFlyerConversionReceiver* receiver) = 0;
    virtual void StartSdk() = 0;
    virtual void SendEvent(std::string_view name, const TextPairs& values) = 0;
    /// Writes a tagged message to the SDK's own log.
    virtual void Log(std::string_view tag, std::string_view message) = 0;

    /// The SDK the game talks to; not owned, null when none is installed.
    static AppsFlyerSdk* Current();
    static void SetCurrent(AppsFlyerSdk* sdk);
};

/// Desktop stand-in: records every call in "appsflyer.jsonl" under its folder, the developer key masked.
class RecordingAppsFlyerSdk final : public AppsFlyerSdk {
public:
    static constexpr std::string_view k_FileName = "appsflyer.jsonl";

    explicit RecordingAppsFlyerSdk(const std::filesystem::path& folder);

    void SetIsDebug(bool debug) override;
    void InitSdk(std::string_view devKey, std::string_view appId, AppsFlyerConversionReceiver* receiver) override;
    void StartSdk() override;
    void SendEvent(std::string_view name, const TextPairs& values) override;
    void Log(std::string_view tag, std::string_view message) override;

    /// The receiver given to InitSdk, or null.
    AppsFlyerConversionReceiver* Receiver() const { return m_Receiver; }
    const CallRecorder& Record() const { return m_Record; }

private:
    CallRecorder m_Record;
    AppsFlyerConversionReceiver* m_Receiver = nullptr;
};

}  // namespace engine
