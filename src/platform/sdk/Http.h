#pragma once
// HTTP GET of a text resource.
#include <string>
#include <string_view>

#include "platform/runtime/StopFlag.h"

namespace engine {

struct HttpResponse {
    bool Ok = false;
    std::string Text;   // the body when Ok
    std::string Error;  // what went wrong when not Ok
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    /// Blocks until the request has completed or failed, or `stop` was requested (a failure then).
    virtual HttpResponse Get(std::string_view url, StopFlag stop = {}) = 0;

    /// The client the game uses; not owned, null when none is installed.
    static HttpClient* Current();
    static void SetCurrent(HttpClient* client);
};

/// This build contacts no remote service: every request fails with k_Error.
class OfflineHttpClient final : public HttpClient {
public:
    static constexpr std::string_view k_Error = "HTTP is not available: this build contacts no remote service";
    HttpResponse Get(std::string_view url, StopFlag stop = {}) override;
};

}  // namespace engine
