// Every screen and panel the game opens by name or looks up is in the real main scene and
// registered where the game looks for it: a wrong name fails here, not as an error line at run time.
// - The menu screens, opened by screen name (their class name): registered under that name, holding a
//   screen of that class, listed for Subscribe, hidden or shown at start as the game flow expects,
//   and opened and closed by name without an error line.
// - The HUD panels, which the HUD manager finds by child name: found, and the same as authored.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/HUDManager.h"
#include "ui/hud/GestureHUD.h"
#include "ui/hud/IngameHUD.h"
#include "ui/hud/PregameHUD.h"
#include "support/LogChecks.h"
#include "support/MainSceneFixture.h"
#include "ui/screens/LoseScreen.h"
#include "ui/screens/MenuManager.h"
#include "ui/screens/WelcomeScreen.h"
#include "ui/screens/WinScreen.h"

namespace {

using TessalySDKSlim::MenuManagerV1::MenuManagerBase;
using TessalySDKSlim::MenuManagerV1::MenuScreenBase;
using TessalySDKSlim::MenuManagerV1::MenuScreensRefs;

class MainSceneScreensTest : public test::MainSceneFixture {
protected:
    MainSceneScreensTest() {
        StartMainScene();
        Step();
    }

    MenuManagerBase& Menus() { return *MenuManagerBase::Instance(); }

    /// The screen of class `Screen` is registered under its name and listed; `shownAtStart` as the flow expects.
    template <class Screen>
    void ExpectRegistered(bool shownAtStart) {
        SCOPED_TRACE(Screen::k_TypeName);
        ASSERT_TRUE(Menus().MenuScreensRefs) << "the registry registered itself";
        const MenuScreensRefs& refs = *Menus().MenuScreensRefs;
        const auto found = refs.MenuScreenList.find(Screen::k_TypeName);
        ASSERT_NE(found, refs.MenuScreenList.end()) << "registered under its screen name";
        MenuScreenBase* screen = found->second.Get();
        EXPECT_NE(dynamic_cast<Screen*>(screen), nullptr);
        EXPECT_TRUE(std::any_of(refs.ScreensList.begin(), refs.ScreensList.end(),
                                [&](const auto& listed) { return listed.Get() == screen; }))
            << "listed, so its Subscribe runs";
        EXPECT_EQ(screen->GetGameObject().ActiveSelf(), shownAtStart);
        EXPECT_EQ(screen->HideOnReset, !shownAtStart) << "a game reset returns it to its start state";
    }
};

TEST_F(MainSceneScreensTest, EveryScreenTheGameOpensByNameIsRegistered) {
    ExpectRegistered<Project::UI::Screen_Welcome>(true);
    ExpectRegistered<Project::UI::Screen_Win>(false);
    ExpectRegistered<Project::UI::Screen_Lose>(false);

    Menus().OpenMenuScreen<Project::UI::Screen_Lose>();
    EXPECT_TRUE(Menus().IsScreenOpened<Project::UI::Screen_Lose>());
    Menus().CloseMenuScreen(Project::UI::Screen_Lose::k_TypeName);
    EXPECT_FALSE(Menus().IsScreenOpened<Project::UI::Screen_Lose>());
    EXPECT_EQ(test::UnexpectedErrors(Logs), std::vector<std::string>{});
}

TEST_F(MainSceneScreensTest, EveryHudPanelTheHudManagerFindsByNameIsThere) {
    TessalySDKSlim::HUDManager& hud = *TessalySDKSlim::HUDManager::Instance();
    const auto authored = std::vector<const void*>{hud.InputButton.Get(), hud.PregameHUD.Get(), hud.IngameHUD.Get(),
                                                   hud.GestureHUD.Get()};
    EXPECT_EQ(std::count(authored.begin(), authored.end(), nullptr), 0) << "every panel authored";
    hud.SetRefs();
    EXPECT_EQ((std::vector<const void*>{hud.InputButton.Get(), hud.PregameHUD.Get(), hud.IngameHUD.Get(),
                                        hud.GestureHUD.Get()}),
              authored)
        << "and found under the names it looks for";
}

}  // namespace
