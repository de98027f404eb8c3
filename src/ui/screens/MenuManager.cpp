/*
 * Opens, closes and resets menu screens, and keeps the list of those that are open. A request by
 * name goes through find to the screen, whose virtual steps call each other in turn and report to
 * the manager at the start and end of each chain. The registry fills the name map in Awake and
 * only then lets the listed screens subscribe. Two kinds of name are in use: the map is keyed by
 * class name, while OpenedScreens holds object names.
 */
#include "ui/screens/MenuManager.h"

#include <algorithm>

#include "core/GameManagerBase.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/text/Text.h"

namespace TessalySDKSlim::MenuManagerV1 {

DEFLECT_REGISTER_COMPONENT(MenuManagerBase);
DEFLECT_REGISTER_COMPONENT(MenuManager);
DEFLECT_REGISTER_COMPONENT(MenuScreensRefs);

using GameManagerV1::GameManagerBase;

namespace {
// Null when there is no manager. The chains check for that, so a screen still opens and closes,
// but nothing records it.
MenuManagerBase* manager() { return MenuManagerBase::Instance(); }
}  // namespace

// ---- MenuScreenBase: the open and close chains ----

void MenuScreenBase::Open() { OnScreenOpenStart(); }

void MenuScreenBase::OnScreenOpenStart() {
    if (MenuManagerBase* m = manager()) m->OnMenu_ScreenOpenStart(*this);
    OpenAnim();
}

// An override that animates must still reach OnScreenOpenEnd, or the screen never enters
// OpenedScreens.
void MenuScreenBase::OpenAnim() {
    GetGameObject().SetActive(true);
    OnScreenOpenEnd();
}

void MenuScreenBase::OnScreenOpenEnd() {
    if (MenuManagerBase* m = manager()) m->OnMenu_ScreenOpenEnd(*this);
}

void MenuScreenBase::Close() { OnScreenCloseStart(); }

void MenuScreenBase::OnScreenCloseStart() {
    if (MenuManagerBase* m = manager()) m->OnMenu_ScreenCloseStart(*this);
    CloseAnim();
}

void MenuScreenBase::CloseAnim() {
    GetGameObject().SetActive(false);
    OnScreenCloseEnd();
}

void MenuScreenBase::OnScreenCloseEnd() {
    if (MenuManagerBase* m = manager()) m->OnMenu_ScreenCloseEnd(*this);
}

void MenuScreenBase::Reset() { GetGameObject().SetActive(!HideOnReset); }

// ---- MenuManagerBase ----

void MenuManagerBase::OnEnable() {
    // An instance marked destroyed hooks nothing and so doesn't answer resets.
    if (m_IsDestroyed) return;
    // A level reset reloads the level just as a game reset does, so the screens start over on both.
    GameManagerBase::OnGameReset.Subscribe(*this, [this] { OnCoreLoop_Reset(); });
    GameManagerBase::OnLevelReset.Subscribe(*this, [this] { OnCoreLoop_Reset(); });
}

void MenuManagerBase::OnDisable() {
    GameManagerBase::OnGameReset.Unsubscribe(*this);
    GameManagerBase::OnLevelReset.Unsubscribe(*this);
}

// Null covers a missing registry, an unknown name and an empty reference alike. The map's
// transparent comparator lets the string_view be looked up without building a std::string.
MenuScreenBase* MenuManagerBase::find(std::string_view name) const {
    if (!MenuScreensRefs) return nullptr;
    const auto& screens = MenuScreensRefs->MenuScreenList;
    const auto it = screens.find(name);
    return it == screens.end() ? nullptr : it->second.Get();
}

void MenuManagerBase::OpenMenuScreen(std::string_view i_MenuScreen) {
    if (MenuScreenBase* screen = find(i_MenuScreen))
        screen->Open();
    else
        engine::Log::Error("Can't open " + std::string(i_MenuScreen) + " Menu. Null Ref.");
}

void MenuManagerBase::CloseMenuScreen(std::string_view i_MenuScreen) {
    if (MenuScreenBase* screen = find(i_MenuScreen))
        screen->Close();
    else
        engine::Log::Error("Can't close " + std::string(i_MenuScreen) + " Menu. Null Ref.");
}

void MenuManagerBase::CloseAll() {
    if (!MenuScreensRefs) return;
    // A copy: a close chain may change what the registry holds.
    const auto screens = MenuScreensRefs->MenuScreenList;
    for (const auto& [name, screen] : screens)
        if (screen) screen->Close();
}

// Translates the class name into the object name before searching. For a Screen_Win component on
// an object called "WinPanel", find takes "Screen_Win" and the list is searched for "WinPanel".
bool MenuManagerBase::IsScreenOpened(std::string_view i_MenuScreen) const {
    const MenuScreenBase* screen = find(i_MenuScreen);
    return screen && std::find(OpenedScreens.begin(), OpenedScreens.end(), screen->Name()) != OpenedScreens.end();
}

void MenuManagerBase::OnCoreLoop_Reset() {
    // Reset bypasses the close chain, so nothing else would remove these names. A screen with
    // HideOnReset off is therefore active after a reset yet not reported as opened.
    OpenedScreens.clear();
    if (!MenuScreensRefs) return;
    // Copied because activating or deactivating a screen runs its own hooks, which could change
    // the registry during the loop.
    const auto screens = MenuScreensRefs->MenuScreenList;
    for (const auto& [name, screen] : screens)
        if (screen) screen->Reset();
}

void MenuManagerBase::OnMenu_ScreenOpenStart(MenuScreenBase&) {}

void MenuManagerBase::OnMenu_ScreenOpenEnd(MenuScreenBase& screen) { OpenedScreens.push_back(screen.Name()); }

void MenuManagerBase::OnMenu_ScreenCloseStart(MenuScreenBase&) {}

void MenuManagerBase::OnMenu_ScreenCloseEnd(MenuScreenBase& screen) {
    // Removes one entry at most: opening a screen twice and closing it once leaves one entry.
    // Closing a screen that was never opened finds nothing and changes nothing.
    const auto it = std::find(OpenedScreens.begin(), OpenedScreens.end(), screen.Name());
    if (it != OpenedScreens.end()) OpenedScreens.erase(it);
}

// ---- MenuScreensRefs ----

void MenuScreensRefs::Awake() {
    // Done first, so the manager can already find screens by name when the Subscribe hooks run.
    if (MenuManagerBase* m = manager()) m->MenuScreensRefs = this;
    for (MenuScreenBase* screen : GetGameObject().GetComponentsInChildren<MenuScreenBase>(true)) {
        AddScreen(screen->ScreenName(), *screen);
        // Screens are expected to start inactive. An active one is reported but stays registered
        // and active.
        if (screen->GetGameObject().ActiveSelf())
            engine::Log::Error(engine::Text::Format("{0} Screen is Opened. Is this correct?", {screen->Name()}));
    }
    // The copy keeps the loop valid if a Subscribe hook changes ScreensList.
    const auto listed = ScreensList;
    for (const engine::Ref<MenuScreenBase>& screen : listed)
        if (screen) screen->Subscribe();
}

void MenuScreensRefs::Describe(engine::Fields& f) { f("ScreensList", ScreensList); }

void MenuScreensRefs::AddScreen(const std::string& i_Name, MenuScreenBase& i_MenuScreenBase) {
    // The first screen registered under a name keeps it. Since the name is the class name, two
    // screens of one class collide even on differently named objects.
    if (MenuScreenList.emplace(i_Name, &i_MenuScreenBase).second) return;
    engine::Log::Error(engine::Text::Format("Menu Screen already in the game. Plese remove duplicates. Menu Name - '{0}' ({1})",
                                            {i_MenuScreenBase.Name(), i_Name}));
}

void MenuScreensRefs::HideAllScreens() {
    // Goes around the close chain, so OpenedScreens is left as it was.
    for (const engine::Ref<MenuScreenBase>& screen : ScreensList)
        if (screen) screen->GetGameObject().SetActive(false);
}

void MenuScreensRefs::reloadScreensList() {
    ScreensList.clear();
    // Looks at direct children only, whereas Awake registers screens at any depth; a deeper screen
    // would not be listed for Subscribe.
    for (engine::Transform* child : GetTransform().Children())
        if (auto* screen = child->GetGameObject().GetComponent<MenuScreenBase>()) ScreensList.emplace_back(screen);
}

void MenuScreenBase::Describe(engine::Fields& f) { f("HideOnReset", HideOnReset); }

}  // namespace TessalySDKSlim::MenuManagerV1
