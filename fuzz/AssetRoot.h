#pragma once
// An asset folder for the asset fuzzers: the real content linked in, plus one file that each run
// overwrites with the fuzzer's input, so templates it references load as they do in the game.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace fuzz {

/// The asset path of the input file under the folder.
inline constexpr std::string_view k_InputAsset = "fuzz.json";

/// Switches log lines off, writes the input over the input file and returns the folder.
const std::filesystem::path& RootWithInput(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
