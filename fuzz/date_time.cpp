// Date-time texts as the preference store reads them. What parses must write a text that reads
// back to the same second.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/time/DateTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<engine::DateTime> parsed = engine::DateTime::Parse(text);
    if (!parsed) return 0;
    const std::optional<engine::DateTime> again = engine::DateTime::Parse(parsed->ToText());
    if (!again || again->TotalMilliseconds() != parsed->TotalMilliseconds() - parsed->Millisecond()) std::abort();
    return 0;
}
