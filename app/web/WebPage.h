#pragma once
// The game's side of the web page (web/page/): the browser drives the frames, and what the game saves
// in its data folder is copied to the browser's lasting storage after each write.
#include <functional>

namespace app {

/// Hands the frame loop to the browser: `frame` runs once per display refresh from now on, for the
/// life of the page, and says whether it drew. After the first frame drawn the page takes its loading
/// screen away; after every frame in which the preference store changed, the page saves the data folder.
void RunOnPage(std::function<bool()> frame);

}  // namespace app
