/*
 * Builds a configuration folder by copying the shared assets and rewriting just the files that
 * have patches. WriteVariant groups the patches by file, keeping their order within each file. For
 * each group patchFile parses the shared file once, changes the document in memory and writes it
 * over the copy.
 */
#include "support/ConfigVariant.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "support/GameFixture.h"

namespace test {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;  // keeps the authored key order

namespace {

void patchFile(const fs::path& folder, const std::string& file, const std::vector<const Patch*>& patches) {
    const fs::path shared = SpineAssets() / file;
    Json doc = Json::parse(std::ifstream(fs::exists(shared) ? shared : SpineAssets() / "GameConfig.json"));
    const fs::path path = folder / file;
    // Values go in as markers first and their texts replace the markers in the written file.
    std::vector<std::pair<std::string, std::string>> texts;
    for (const Patch* patch : patches) {
        const Json::json_pointer at(patch->Pointer);
        if (patch->Value) {
            const std::string marker = "@patch" + std::to_string(texts.size()) + "@";
            doc[at] = marker;
            // dump() adds the quotes, so the whole "@patch0@" with its quotes is replaced and a
            // value such as 1e999 lands as a bare number, not inside a string.
            texts.emplace_back(Json(marker).dump(), patch->Value);
        } else if (at.empty()) {
            // Returning here skips the write below, which would create the file again; later
            // patches for it are dropped.
            fs::remove(path);
            return;
        } else {
            doc[at.parent_pointer()].erase(at.back());
        }
    }
    std::string text = doc.dump(2);
    for (const auto& [marker, value] : texts) text.replace(text.find(marker), marker.size(), value);
    std::ofstream(path) << text;
}

}  // namespace

void WriteVariant(const fs::path& folder, const std::vector<Patch>& patches) {
    fs::copy(SpineAssets(), folder, fs::copy_options::recursive);
    std::map<std::string, std::vector<const Patch*>> byFile;
    for (const Patch& patch : patches) byFile[patch.File].push_back(&patch);
    for (const auto& [file, ofFile] : byFile) patchFile(folder, file, ofFile);
}

}  // namespace test
