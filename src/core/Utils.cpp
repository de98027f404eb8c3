/*
 * Turns an Android package id into a store link and either opens it or hands it back. The two
 * opening functions share one helper and differ only in the name they log and the analytics
 * category they report, while the getter touches neither the opener nor analytics. An empty id
 * ends each path early with an error line.
 */
#include "core/Utils.h"

#include "core/Managers.h"
#include "platform/log/Log.h"
#include "platform/sdk/UrlOpener.h"
#include "services/analytics/AnalyticsManager.h"

namespace TessalySDKSlim::Utils {

namespace {

constexpr std::string_view k_StorePrefix = "market://details?id=";

void openStore(std::string_view helper, std::string_view category, std::string_view googlePlayId) {
    if (googlePlayId.empty()) {
        engine::Log::Error("Utils-" + std::string(helper) + " GooglePlayId is Empty");
        return;
    }
    const std::string url = std::string(k_StorePrefix) + std::string(googlePlayId);
    // With no current opener nothing opens, yet the analytics event below is still logged.
    if (engine::UrlOpener* opener = engine::UrlOpener::Current()) opener->Open(url);
    engine::Log::Error("OpenStore: " + url);
    const Managers* managers = Managers::Instance();
    if (AnalyticsManager* analytics = managers ? managers->Analytics.Get() : nullptr)
        analytics->LogEvent(category, googlePlayId, "None", 0, {});
}

}  // namespace

void OpenUrlStore(std::string_view i_GooglePlayId, std::string_view) {
    openStore("OpenUrlStore", "OpenStoreURL", i_GooglePlayId);
}

void OpenCrossPromoUrlStore(std::string_view i_GooglePlayId, std::string_view) {
    openStore("OpenCrossPromoUrlStore", "OpenCrossPromoUrlStore", i_GooglePlayId);
}

std::string GetUrlStore(std::string_view i_GooglePlayId, std::string_view) {
    if (i_GooglePlayId.empty()) {
        engine::Log::Error("Utils-GetUrlStore GooglePlayId is Empty");
        return {};
    }
    return std::string(k_StorePrefix) + std::string(i_GooglePlayId);
}

}  // namespace TessalySDKSlim::Utils
