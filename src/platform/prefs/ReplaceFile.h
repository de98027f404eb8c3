#pragma once
// ReplaceFile: writes a whole file so that readers see either the old file or the complete new one.
// The bytes go to a temporary file beside the target, are flushed to disk, and the temporary file is
// renamed over the target; on any failure it is removed and the old file is left as it was.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace engine {

bool ReplaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, std::string* error);

}  // namespace engine
