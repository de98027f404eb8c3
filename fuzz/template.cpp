// A template file as the game loads one: parsed, checked and built once, with the templates it
// references loaded from the real content folder.
#include "AssetRoot.h"
#include "platform/assets/AssetStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::AssetStore store(fuzz::RootWithInput(data, size));  // fresh: nothing cached
    store.LoadTemplate(fuzz::k_InputAsset);
    return 0;
}
