/*
 * Builds a temporary asset folder on first use, fills it with links to the real content, and
 * reuses it for the life of the process. Each call then replaces just the input file, and the
 * folder is removed at normal exit.
 */
#include "AssetRoot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/AssetStore.h"
#include "platform/log/Log.h"

namespace fuzz {

namespace fs = std::filesystem;

namespace {

// Each run rewrites the input file: scripts/fuzz.sh points TMPDIR at a folder in memory for that.
fs::path makeRoot() {
    // mkdtemp replaces the six X characters in place, so the string holds the real folder name
    // afterwards.
    std::string folder = (fs::temp_directory_path() / "deflect-fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    for (const auto& entry : fs::directory_iterator(engine::AssetStore::DefaultRoot()))
        fs::create_symlink(entry.path(), fs::path(folder) / entry.path().filename());
    return folder;
}

const fs::path& root() {
    static const fs::path folder = makeRoot();
    // Declared after folder, so it is destroyed first and the path is still valid in its
    // destructor. remove_all deletes the links, not the content they point to.
    static const struct Cleanup {
        ~Cleanup() { fs::remove_all(folder); }
    } cleanup;
    return folder;
}

}  // namespace

const fs::path& RootWithInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::SetEnabled(false);
    // The stream closes when the function returns, so the bytes are flushed before the caller
    // opens the file.
    std::ofstream out(root() / k_InputAsset, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return root();
}

}  // namespace fuzz
