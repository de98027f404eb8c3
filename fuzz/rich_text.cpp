// Label texts with markup. Every byte gives at most one item, and every item has a usable size.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<engine::RichTextItem> items = engine::ParseRichText(text, 32);
    if (items.size() > size) std::abort();
    for (const engine::RichTextItem& item : items)
        if (!(item.Size > 0) || !std::isfinite(item.Size)) std::abort();
    return 0;
}
