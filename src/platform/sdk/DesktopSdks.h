#pragma once
// DesktopSdks: the default outside-service stand-ins of a desktop run, installed as current for its lifetime.
//
//   engine::Runtime runtime;
//   engine::DesktopSdks sdks(runtime, engine::DataFolder::Current());   // after the runtime, so it goes first
//
// Each recording stand-in writes its own JSON-lines file in the folder. Facebook is added to the runtime's frame
// systems so that its initialisation completes on the next frame. A test may install its own fake of one service
// over these (for example a DeviceInfo reporting iOS) with that service's SetCurrent.
#include <filesystem>

#include "platform/runtime/Runtime.h"
#include "platform/sdk/AppsFlyer.h"
#ifndef __EMSCRIPTEN__
#include "platform/sdk/CurlHttp.h"
#endif
#include "platform/sdk/Device.h"
#include "platform/sdk/Facebook.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/sdk/Http.h"
#include "platform/sdk/UrlOpener.h"

namespace engine {

class DesktopSdks {
public:
    DesktopSdks(Runtime& runtime, const std::filesystem::path& folder);
    /// Removes Facebook from the runtime and uninstalls every service that is still this bundle's.
    ~DesktopSdks();
    DesktopSdks(const DesktopSdks&) = delete;
    DesktopSdks& operator=(const DesktopSdks&) = delete;

    RecordingFacebookSdk Facebook;
    RecordingGameAnalyticsSdk GameAnalytics;
    RecordingAppsFlyerSdk AppsFlyer;
    RecordingUrlOpener Url;
#ifdef __EMSCRIPTEN__  // the page has no HTTP library and contacts no remote service
    OfflineHttpClient Http;
#else
    CurlHttpClient Http;
#endif
    DesktopDevice Device;

private:
    Runtime& m_Runtime;
};

}  // namespace engine
