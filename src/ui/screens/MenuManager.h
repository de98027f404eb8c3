#pragma once
// The menu screen framework: full-screen menus (MenuScreenBase components) under one registry
// (MenuScreensRefs) on the UI canvas, opened and closed by screen name through the menu manager.
//
// - A screen's name is its class name ("Screen_Win"); one screen per class.
// - Open runs: manager OnMenu_ScreenOpenStart -> OpenAnim (activates the object, which runs the
//   screen's OnEnable) -> OnScreenOpenEnd -> the object name joins OpenedScreens.
// - Close runs: manager OnMenu_ScreenCloseStart -> CloseAnim (deactivates the object) ->
//   OnScreenCloseEnd -> one occurrence of the object name leaves OpenedScreens. A CloseAnim that
//   finishes later must deactivate the object and call OnScreenCloseEnd itself.
// - A game or level reset clears OpenedScreens and sets each screen's object active = !HideOnReset,
//   without running any open or close hook.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/ExecutionOrder.h"
#include "core/Singleton.h"

namespace TessalySDKSlim::MenuManagerV1 {

class MenuScreensRefs;

class MenuScreenBase : public engine::Component {
    DEFLECT_COMPONENT(MenuScreenBase)
public:
    /// On a game reset the screen's object is made inactive (true) or active (false).
    bool HideOnReset = true;

    void Describe(engine::Fields& f) override;

    /// The screen name: the class name.
    std::string ScreenName() const { return std::string(TypeName()); }

    /// Called once at start by the registry, for the screens it lists; hooks game-flow events.
    virtual void Subscribe() {}
    virtual void Open();
    virtual void OnScreenOpenStart();
    virtual void OpenAnim();
    virtual void OnScreenOpenEnd();
    virtual void Close();
    virtual void OnScreenCloseStart();
    virtual void CloseAnim();
    virtual void OnScreenCloseEnd();

    /// The start state: active = !HideOnReset.
    void Reset();
};

class MenuManagerBase : public Singleton<MenuManagerBase> {
    DEFLECT_COMPONENT(MenuManagerBase)
public:
    static constexpr int k_ExecutionOrder = eExecutionOrder::MenuManager;

    /// The registry; none until it registers itself on its creation.
    engine::Ref<MenuManagerV1::MenuScreensRefs> MenuScreensRefs;
    /// Object names of the screens whose opening finished and whose closing has not.
    std::vector<std::string> OpenedScreens;

    /// Listens to game and level resets while enabled.
    void OnEnable() override;
    void OnDisable() override;

    void OpenMenuScreen(std::string_view i_MenuScreen);
    /// Opens the screen of a type the caller knows: a wrong type fails to compile, where a wrong name
    /// only writes an error line at run time.
    template <class Screen>
    void OpenMenuScreen() {
        OpenMenuScreen(Screen::k_TypeName);
    }
    void CloseMenuScreen(std::string_view i_MenuScreen);
    /// Runs every registered screen's close chain, open or not.
    void CloseAll();
    bool IsScreenOpened(std::string_view i_MenuScreen) const;
    template <class Screen>
    bool IsScreenOpened() const {
        return IsScreenOpened(Screen::k_TypeName);
    }

    virtual void OnCoreLoop_Reset();
    virtual void OnMenu_ScreenOpenStart(MenuScreenBase& screen);
    virtual void OnMenu_ScreenOpenEnd(MenuScreenBase& screen);
    virtual void OnMenu_ScreenCloseStart(MenuScreenBase& screen);
    virtual void OnMenu_ScreenCloseEnd(MenuScreenBase& screen);

private:
    MenuScreenBase* find(std::string_view name) const;
};

class MenuManager final : public MenuManagerBase {
    DEFLECT_COMPONENT(MenuManager)
};

/// The registry of the screens beneath it, keyed by screen name.
class MenuScreensRefs : public engine::Component {
    DEFLECT_COMPONENT(MenuScreensRefs)
public:
    static constexpr int k_ExecutionOrder = eExecutionOrder::MenuScreenRef;

    /// Authored: the screens whose Subscribe runs at start.
    std::vector<engine::Ref<MenuScreenBase>> ScreensList;
    std::map<std::string, engine::Ref<MenuScreenBase>, std::less<>> MenuScreenList;

    /// Registers with the menu manager, registers every screen beneath it, then subscribes the listed ones.
    void Awake() override;
    void Describe(engine::Fields& f) override;

    /// Adds the pair unless the name is taken (a duplicate is refused with an error line).
    void AddScreen(const std::string& i_Name, MenuScreenBase& i_MenuScreenBase);
    /// Makes every listed screen inactive.
    void HideAllScreens();
    /// Refills ScreensList with the screen of each direct child, in child order.
    void reloadScreensList();
};

}  // namespace TessalySDKSlim::MenuManagerV1
