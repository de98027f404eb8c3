/*
 * Puts the service managers on one object and turns recorded calls into text lines that tests can
 * compare. StartServices builds, configures and then activates the object; Since and Named select
 * calls by position or by name.
 */
#include "support/ServicesFixture.h"

#include "config/RemoteSettingsManager.h"
#include "services/ads/AdsManager.h"

namespace test {

using namespace TessalySDKSlim;

AnalyticsManager& ServicesFixture::StartServices(const std::function<void(AnalyticsManager&)>& author) {
    engine::GameObject& go = GetScene().CreateGameObject("Services");
    // While the object is inactive its components do not wake, so author can set fields and Reset
    // can link the managers first.
    go.SetActive(false);
    auto& managers = go.AddComponent<Managers>();
    m_Storage = &go.AddComponent<StorageManager>();
    go.AddComponent<RemoteSettingsManager>();
    auto& analytics = go.AddComponent<AnalyticsManager>();
    go.AddComponent<AdsManager>();
    if (author) author(analytics);
    managers.Reset();
    go.SetActive(true);
    return analytics;
}

std::vector<std::string> Since(const engine::CallRecorder& record, std::size_t mark) {
    std::vector<std::string> lines;
    // With five calls recorded, a mark of 3 gives the last two; a mark at or past the end gives an
    // empty list.
    for (std::size_t i = mark; i < record.Calls().size(); ++i) lines.push_back(record.Calls()[i].dump());
    return lines;
}

std::vector<std::string> Named(const engine::CallRecorder& record, std::string_view name) {
    std::vector<std::string> lines;
    for (const engine::OrderedJson& call : record.CallsNamed(name)) lines.push_back(call.dump());
    return lines;
}

}  // namespace test
