#pragma once
// Configuration asset folders for tests: a copy of the shared good folder (the spine
// fixtures: GameConfig.json, GameSettings.json, templates/) with values patched in.
//
// A patch puts a JSON text at a JSON pointer of one file, written as it stands, so a number no
// double holds or a broken text can be written as well. A patch without a text removes the value;
// at the empty pointer it removes the file. A file the shared folder lacks starts as a copy of its
// GameConfig.json.
#include <filesystem>
#include <vector>

namespace test {

struct Patch {
    const char* File;
    const char* Pointer;
    const char* Value;  // nullptr: removed
};

/// Fills the empty `folder` with the shared assets and applies the patches in order.
void WriteVariant(const std::filesystem::path& folder, const std::vector<Patch>& patches);

}  // namespace test
