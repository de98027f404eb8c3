#pragma once
// CurlHttpClient: HTTP GET over libcurl, within bounds a download from outside must keep.
//
// Only http and https, also after a redirect; at most MaxRedirects of them. The connection must be made
// within ConnectTimeoutSeconds and the whole request done within TotalTimeoutSeconds; a server that
// sends nothing for StallSeconds is given up. A body larger than MaxBytes is refused (stopped as soon
// as it is known to be too big). A status of 400 or above is a failure. A stop request ends the transfer
// within a second. Failures come back as text.
// Get may be called from any thread; each call uses its own connection.
#include <cstdint>

#include "platform/sdk/Http.h"

namespace engine {

struct HttpLimits {
    long ConnectTimeoutSeconds = 10;
    long TotalTimeoutSeconds = 30;
    long StallSeconds = 10;
    std::int64_t MaxBytes = 8 << 20;
    long MaxRedirects = 3;
};

class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(HttpLimits limits = {});
    HttpResponse Get(std::string_view url, StopFlag stop = {}) override;

private:
    HttpLimits m_Limits;
};

}  // namespace engine
