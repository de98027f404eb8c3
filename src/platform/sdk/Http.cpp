/*
 * Holds the process-wide HTTP client pointer and an offline client that fails at once, ignoring
 * URL and stop flag.
 */
#include "platform/sdk/Http.h"

namespace engine {

namespace {
HttpClient* s_Current = nullptr;
}

HttpClient* HttpClient::Current() { return s_Current; }
void HttpClient::SetCurrent(HttpClient* client) { s_Current = client; }

HttpResponse OfflineHttpClient::Get(std::string_view /*url*/, StopFlag /*stop*/) { return {false, "", std::string(k_Error)}; }

}  // namespace engine
