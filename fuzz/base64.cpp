// Base64 texts as a download brings them. What decodes must encode back to the same text, padded.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/text/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto bytes = engine::DecodeBase64(text, nullptr);
    if (!bytes) return 0;
    std::string padded = text;
    while (padded.size() % 4 != 0) padded += '=';
    if (engine::EncodeBase64(*bytes) != padded) std::abort();
    return 0;
}
