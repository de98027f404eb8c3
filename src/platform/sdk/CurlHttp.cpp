/*
 * Performs one blocking GET per call on a fresh curl handle and returns either the whole body or
 * an error text. While the transfer runs, curl calls back into two functions here: one collects
 * the body up to the size limit, the other passes on a stop request. Afterwards the result is
 * sorted from the most specific cause to the most general.
 */
#include "platform/sdk/CurlHttp.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <string>

namespace engine {

namespace {

struct Body {
    std::string Text;
    std::int64_t MaxBytes = 0;
    bool TooBig = false;
};

std::size_t append(char* data, std::size_t size, std::size_t count, void* user) {
    auto& body = *static_cast<Body*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so the text never grows past the limit; a body of exactly MaxBytes
    // is still accepted.
    if (static_cast<std::int64_t>(body.Text.size() + bytes) > body.MaxBytes) {
        body.TooBig = true;
        return 0;  // makes curl stop with a write error
    }
    body.Text.append(data, bytes);
    return bytes;
}

/// Asked by curl about once a second and on every chunk: a non-zero answer aborts the transfer.
int stopRequested(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const StopFlag*>(user)->Requested() ? 1 : 0;
}

std::string tooBig(std::int64_t maxBytes) {
    return "the response is larger than " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

CurlHttpClient::CurlHttpClient(HttpLimits limits) : m_Limits(limits) {
    // The static flag is shared by all clients, so curl's global setup runs once per process, even
    // when several threads construct clients together.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpResponse CurlHttpClient::Get(std::string_view url, StopFlag stop) {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return {false, "", "cannot start an HTTP request"};
    CURL* c = curl.get();
    // A string_view need not end in a null character, which curl requires.
    const std::string address(url);
    char errorText[CURL_ERROR_SIZE] = {};
    Body body;
    body.MaxBytes = m_Limits.MaxBytes;
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, m_Limits.MaxRedirects);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, m_Limits.ConnectTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, m_Limits.TotalTimeoutSeconds);
    // Fewer than 1 byte per second over StallSeconds counts as a stall.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, m_Limits.StallSeconds);
    // Refuses early when the server announces its length; append covers the bodies whose length is
    // not known in advance.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_Limits.MaxBytes));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals, so any thread may ask
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &append);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &stopRequested);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &stop);
    // Without this curl would never call stopRequested.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_ABORTED_BY_CALLBACK) return {false, "", "the request was stopped"};
    // Must come before the general check, because a refusal by append reaches us as a plain write
    // error.
    if (body.TooBig || rc == CURLE_FILESIZE_EXCEEDED) return {false, "", tooBig(m_Limits.MaxBytes)};
    // curl may leave the buffer empty, in which case its generic text for the code is used.
    if (rc != CURLE_OK) return {false, "", errorText[0] ? errorText : curl_easy_strerror(rc)};
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // To curl a 404 is a completed transfer, so the status is checked separately; the body is
    // dropped and the error reads "HTTP 404".
    if (status >= 400) return {false, "", "HTTP " + std::to_string(status)};
    return {true, std::move(body.Text), ""};
}

}  // namespace engine
