#include "WebPage.h"

#include <emscripten.h>

#include <cstdint>
#include <utility>

#include "platform/prefs/PreferenceStore.h"

namespace app {

namespace {

// The page counts the frames drawn (its benchmark reads them) and uncovers the game at the first; it
// saves the data folder (web/page/pre.js). A page without these hooks still plays.
EM_JS(void, pageShowsFrame, (), {
    Module.deflectFrames = (Module.deflectFrames || 0) + 1;
    if (Module.deflectFrames == 1 && Module.deflectFirstFrame) Module.deflectFirstFrame();
});
EM_JS(void, pageSavesDataFolder, (), { if (Module.deflectSave) Module.deflectSave(); });

struct PageLoop {
    std::function<bool()> Frame;
    std::uint64_t SavedChanges = 0;
};

void runFrame(void* loop) {
    auto& page = *static_cast<PageLoop*>(loop);
    if (page.Frame()) pageShowsFrame();
    if (const engine::PreferenceStore* store = engine::PreferenceStore::Current();
        store && store->Changes() != page.SavedChanges) {
        page.SavedChanges = store->Changes();
        pageSavesDataFolder();
    }
}

}  // namespace

void RunOnPage(std::function<bool()> frame) {
    auto* loop = new PageLoop{std::move(frame)};  // lives as long as the page; saves what start-up wrote
    // Not simulating an endless loop: main returns, and the runtime stays for the callbacks.
    emscripten_set_main_loop_arg(runFrame, loop, 0, 0);
}

}  // namespace app
