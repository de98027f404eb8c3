// Asset JSON as the game reads a file of its content folder: parsed, then read as a configuration
// asset of the type its "$type" names.
#include "AssetRoot.h"
#include "platform/assets/AssetStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::AssetStore store(fuzz::RootWithInput(data, size));  // fresh: nothing cached
    store.LoadConfig(fuzz::k_InputAsset);
    return 0;
}
