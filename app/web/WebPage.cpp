#include "WebPage.h"

#include <emscripten.h>

#include <cstdint>
#include <utility>

#include "platform/prefs/PreferenceStore.h"

namespace app {

namespace {

// Both are defined by the page (web/page/pre.js); a page without them still plays.
EM_JS(void, pageShowsFirstFrame, (), { if (Module.deflectFirstFrame) Module.deflectFirstFrame(); });
EM_JS(void, pageSavesDataFolder, (), { if (Module.deflectSave) Module.deflectSave(); });

struct PageLoop {
    std::function<void()> Frame;
    bool Shown = false;
    std::uint64_t SavedChanges = 0;
};

void runFrame(void* loop) {
    auto& page = *static_cast<PageLoop*>(loop);
    page.Frame();
    if (!page.Shown) {
        page.Shown = true;
        pageShowsFirstFrame();
    }
    if (const engine::PreferenceStore* store = engine::PreferenceStore::Current();
        store && store->Changes() != page.SavedChanges) {
        page.SavedChanges = store->Changes();
        pageSavesDataFolder();
    }
}

}  // namespace

void RunOnPage(std::function<void()> frame) {
    auto* loop = new PageLoop{std::move(frame)};  // lives as long as the page; saves what start-up wrote
    // Not simulating an endless loop: main returns, and the runtime stays for the callbacks.
    emscripten_set_main_loop_arg(runFrame, loop, 0, 0);
}

}  // namespace app
