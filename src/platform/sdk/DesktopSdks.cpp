/*
 * Makes this bundle's members the current services on construction and withdraws them on
 * destruction, so callers reach them through each service's Current().
 */
#include "platform/sdk/DesktopSdks.h"

namespace engine {

namespace {
template <class Service, class Installed>
void Uninstall(Installed& ours) {
    // The comparison leaves a replacement installed later by someone else in place.
    if (Service::Current() == &ours) Service::SetCurrent(nullptr);
}
}  // namespace

DesktopSdks::DesktopSdks(Runtime& runtime, const std::filesystem::path& folder)
    : Facebook(folder), GameAnalytics(folder), AppsFlyer(folder), Url(folder), Device(folder), m_Runtime(runtime) {
    FacebookSdk::SetCurrent(&Facebook);
    GameAnalyticsSdk::SetCurrent(&GameAnalytics);
    AppsFlyerSdk::SetCurrent(&AppsFlyer);
    UrlOpener::SetCurrent(&Url);
    HttpClient::SetCurrent(&Http);
    DeviceInfo::SetCurrent(&Device);
    m_Runtime.AddSystem(Facebook);
}

DesktopSdks::~DesktopSdks() {
    // The runtime must still be alive here, and has to let go of Facebook before that member is
    // destroyed.
    m_Runtime.RemoveSystem(Facebook);
    Uninstall<FacebookSdk>(Facebook);
    Uninstall<GameAnalyticsSdk>(GameAnalytics);
    Uninstall<AppsFlyerSdk>(AppsFlyer);
    Uninstall<UrlOpener>(Url);
    Uninstall<HttpClient>(Http);
    Uninstall<DeviceInfo>(Device);
}

}  // namespace engine
