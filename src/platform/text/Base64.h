#pragma once
// Base64 (the standard alphabet, RFC 4648) read strictly: any character outside the alphabet, padding
// anywhere but at the end, a length that cannot end a group, or stray bits in the last character is an
// error naming the fault and its position, never skipped.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The bytes, or none with the fault in `error`. Padding at the end is optional.
std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text, std::string* error);
std::string EncodeBase64(const std::vector<std::uint8_t>& bytes);

}  // namespace engine
