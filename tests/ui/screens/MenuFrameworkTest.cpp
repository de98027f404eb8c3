/*
 * Drives the menu manager, its screen registry and the screens' open and close chains with screens
 * that draw nothing and log their steps. A fixture builds a small scene with everything held
 * asleep, then wakes it so that registration runs on a complete tree. Screens and manager append
 * to one shared call list, and the tests compare that list, the manager's opened names and each
 * object's active flag. The list is emptied after waking, so a test sees just what it triggers
 * itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManagerBase.h"
#include "support/GameFixture.h"
#include "ui/screens/MenuManager.h"

using namespace TessalySDKSlim::MenuManagerV1;
using TessalySDKSlim::GameManagerV1::GameManagerBase;

namespace {

// One list for screens and manager alike, because the tests check how the calls of the two
// interleave, which separate lists would lose.
std::vector<std::string> g_Calls;

/// Records every step of its chains and its enable and disable callbacks.
class RecordingScreen : public MenuScreenBase {
public:
    int Subscribed = 0;
    void Subscribe() override { ++Subscribed; }
    void OnEnable() override { note("OnEnable"); }
    void OnDisable() override { note("OnDisable"); }
    // The note comes before the base call in each override. The base step runs the rest of the
    // chain nested inside it, so noting afterwards would record the chain in reverse.
    void OnScreenOpenStart() override {
        note("OnScreenOpenStart");
        MenuScreenBase::OnScreenOpenStart();
    }
    void OpenAnim() override {
        note("OpenAnim");
        MenuScreenBase::OpenAnim();
    }
    void OnScreenOpenEnd() override {
        note("OnScreenOpenEnd");
        MenuScreenBase::OnScreenOpenEnd();
    }
    void CloseAnim() override {
        note("CloseAnim");
        MenuScreenBase::CloseAnim();
    }
    void OnScreenCloseEnd() override {
        note("OnScreenCloseEnd");
        MenuScreenBase::OnScreenCloseEnd();
    }

private:
    // Uses the object's name, not the class name: a Screen_Win on "WinObject" records
    // "WinObject.OpenAnim".
    void note(const char* what) { g_Calls.push_back(Name() + "." + what); }
};

// These classes differ in name alone, and the name is what counts: the registry keys each screen
// by its class name, so "Screen_Win" finds the object called WinObject.
class Screen_Welcome : public RecordingScreen {
    DEFLECT_COMPONENT(Screen_Welcome)
};
class Screen_Win : public RecordingScreen {
    DEFLECT_COMPONENT(Screen_Win)
};
class Screen_Lose : public RecordingScreen {
    DEFLECT_COMPONENT(Screen_Lose)
};

/// Records the manager's hooks too.
class RecordingMenuManager : public MenuManagerBase {
public:
    // The base screen's chain steps lead here, so each manager entry lands right after the screen
    // step that caused it. The base hook still has to run, since the tests also check the
    // resulting OpenedScreens.
    void OnMenu_ScreenOpenStart(MenuScreenBase& s) override {
        g_Calls.push_back("manager.OpenStart(" + s.Name() + ")");
        MenuManagerBase::OnMenu_ScreenOpenStart(s);
    }
    void OnMenu_ScreenOpenEnd(MenuScreenBase& s) override {
        g_Calls.push_back("manager.OpenEnd(" + s.Name() + ")");
        MenuManagerBase::OnMenu_ScreenOpenEnd(s);
    }
    void OnMenu_ScreenCloseStart(MenuScreenBase& s) override {
        g_Calls.push_back("manager.CloseStart(" + s.Name() + ")");
        MenuManagerBase::OnMenu_ScreenCloseStart(s);
    }
    void OnMenu_ScreenCloseEnd(MenuScreenBase& s) override {
        g_Calls.push_back("manager.CloseEnd(" + s.Name() + ")");
        MenuManagerBase::OnMenu_ScreenCloseEnd(s);
    }
};

/// Its close animation finishes a second later, as an animated screen's would.
class Screen_Slow : public MenuScreenBase {
    DEFLECT_COMPONENT(Screen_Slow)
public:
    // Leaves out the base call, which would hide the object and end the close on the same call
    // stack. Until the delayed call runs, the screen stays shown and listed as open.
    void CloseAnim() override {
        Invoke(
            [this] {
                // Same order as the immediate close: the object is hidden first, then the end of
                // the close is reported.
                GetGameObject().SetActive(false);
                OnScreenCloseEnd();
            },
            1.0f);
    }
};

using Names = std::vector<std::string>;

class MenuFrameworkTest : public test::GameFixture {
protected:
    // The list is global and outlives each fixture, so entries of an earlier test have to go.
    MenuFrameworkTest() { g_Calls.clear(); }

    /// Canvas > Screens (registry) > WelcomeObject (shown), WinObject, LoseObject (hidden), as the scene holds them.
    void build(bool listScreens = true) {
        engine::Scene& scene = GetScene();
        engine::GameObject *managerObject = nullptr, *canvas = nullptr;
        {
            // Holds back waking while the tree is incomplete. Otherwise the registry could wake
            // before its screens exist, and before HideOnReset and the screens list are set.
            engine::Scene::AwakeSuspension suspension(scene);
            managerObject = &scene.CreateGameObject("Menus");
            Manager = &managerObject->AddComponent<RecordingMenuManager>();
            canvas = &scene.CreateGameObject("Canvas");
            engine::GameObject& screens = scene.CreateGameObject("Screens", &canvas->GetTransform());
            Registry = &screens.AddComponent<MenuScreensRefs>();
            Welcome = &add<Screen_Welcome>(screens, "WelcomeObject", true);
            Win = &add<Screen_Win>(screens, "WinObject", false);
            Lose = &add<Screen_Lose>(screens, "LoseObject", false);
            // Makes a game reset show this screen instead of hiding it, matching its state at the
            // start.
            Welcome->HideOnReset = false;
            // The list decides which screens get Subscribe. Registration by name works without it,
            // which one test relies on by passing false.
            if (listScreens) Registry->reloadScreensList();
        }
        // The manager's tree is named first, ahead of the canvas whose registry attaches itself to
        // the manager.
        scene.WakeTrees({managerObject, canvas});
        // Drops whatever waking the tree recorded, such as the enabling of the shown screen.
        g_Calls.clear();
    }
    // Sets the active flag before the component is added, so a screen meant to start hidden is
    // already inactive when it joins the object.
    template <class T>
    T& add(engine::GameObject& parent, const char* name, bool active) {
        engine::GameObject& go = GetScene().CreateGameObject(name, &parent.GetTransform());
        go.SetActive(active);
        return go.AddComponent<T>();
    }
    // Reads the object's own flag and ignores its parents, as opening and closing switch that
    // flag.
    static bool shown(const MenuScreenBase* s) { return s->GetGameObject().ActiveSelf(); }

    // Plain pointers into objects the scene owns. They stay null until a test assigns them,
    // through build() or by hand.
    RecordingMenuManager* Manager = nullptr;
    MenuScreensRefs* Registry = nullptr;
    Screen_Welcome* Welcome = nullptr;
    Screen_Win* Win = nullptr;
    Screen_Lose* Lose = nullptr;
};

}  // namespace

TEST_F(MenuFrameworkTest, RegistryKeysScreensByClassNameAndSubscribesTheListedOnes) {
    build();
    EXPECT_EQ(Manager->MenuScreensRefs, Registry);
    ASSERT_EQ(Registry->MenuScreenList.size(), 3u);
    EXPECT_EQ(Registry->MenuScreenList.at("Screen_Win"), Win);
    EXPECT_EQ(Registry->MenuScreenList.at("Screen_Lose"), Lose) << "inactive screens are registered too";
    EXPECT_EQ(Registry->MenuScreenList.at("Screen_Welcome"), Welcome);
    EXPECT_EQ(Win->Subscribed, 1);
    EXPECT_EQ(Welcome->Subscribed, 1);
    // The registry reports a screen that is active when it registers. WelcomeObject is the one
    // such screen here, hence exactly one log line.
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error, "WelcomeObject Screen is Opened. Is this correct?"));
    EXPECT_EQ(Logs.Texts().size(), 1u) << "once, for the one screen shown at start";
    EXPECT_TRUE(shown(Welcome)) << "registered and left shown";
    EXPECT_TRUE(Manager->OpenedScreens.empty()) << "shown by the scene, not opened";
}

TEST_F(MenuFrameworkTest, OnlyListedScreensAreSubscribed) {
    build(/*listScreens*/ false);
    EXPECT_EQ(Registry->MenuScreenList.size(), 3u);
    EXPECT_EQ(Win->Subscribed, 0);
}

TEST_F(MenuFrameworkTest, OpenAndCloseRunTheirChainsOnOneCallStack) {
    build();
    Manager->OpenMenuScreen("Screen_Win");
    // OnEnable falls between OpenAnim and OnScreenOpenEnd because the base animation activates the
    // object and then ends the opening at once.
    EXPECT_EQ(g_Calls, (Names{"WinObject.OnScreenOpenStart", "manager.OpenStart(WinObject)", "WinObject.OpenAnim",
                              "WinObject.OnEnable", "WinObject.OnScreenOpenEnd", "manager.OpenEnd(WinObject)"}));
    EXPECT_TRUE(shown(Win));
    EXPECT_EQ(Manager->OpenedScreens, Names{"WinObject"}) << "the object's name, not the screen name";
    // The query takes the class name while the list holds object names, so the answer depends on
    // the registry linking the two.
    EXPECT_TRUE(Manager->IsScreenOpened("Screen_Win"));

    g_Calls.clear();
    Manager->CloseMenuScreen("Screen_Win");
    // The chain starts with the manager's entry because the recording screen has no override for
    // the start of a close.
    EXPECT_EQ(g_Calls, (Names{"manager.CloseStart(WinObject)", "WinObject.CloseAnim", "WinObject.OnDisable",
                              "WinObject.OnScreenCloseEnd", "manager.CloseEnd(WinObject)"}));
    EXPECT_FALSE(shown(Win));
    EXPECT_FALSE(Manager->IsScreenOpened("Screen_Win"));
}

TEST_F(MenuFrameworkTest, OpeningTwiceListsTwiceAndEachCloseRemovesOne) {
    build();
    Manager->OpenMenuScreen("Screen_Win");
    Manager->OpenMenuScreen("Screen_Win");
    // Opening does not check for an existing entry. The list goes from two names to one to none,
    // and the screen counts as opened until the last is gone.
    EXPECT_EQ(Manager->OpenedScreens, (Names{"WinObject", "WinObject"}));
    Win->Close();
    EXPECT_TRUE(Manager->IsScreenOpened("Screen_Win")) << "one occurrence is left";
    Win->Close();
    EXPECT_FALSE(Manager->IsScreenOpened("Screen_Win"));
}

TEST_F(MenuFrameworkTest, CloseAllRunsEveryCloseChainOpenOrNot) {
    build();
    Manager->OpenMenuScreen("Screen_Lose");
    g_Calls.clear();
    Manager->CloseAll();
    int closeEnds = 0;
    for (const std::string& call : g_Calls) closeEnds += call.starts_with("manager.CloseEnd(");
    // Three ends for one opened screen: Welcome was shown but not opened and Win was hidden, yet
    // both go through the whole chain. Closing a screen that is not in the list must therefore be
    // harmless.
    EXPECT_EQ(closeEnds, 3);
    EXPECT_TRUE(Manager->OpenedScreens.empty());
    EXPECT_FALSE(shown(Welcome));
    EXPECT_FALSE(shown(Win)) << "an inactive object made inactive again";
}

TEST_F(MenuFrameworkTest, UnknownNamesAreReportedAndChangeNothing) {
    build();
    // Removes the message about the shown welcome screen, as the exact comparison below would
    // otherwise see three texts.
    Logs.Clear();
    Manager->OpenMenuScreen("Screen_Shop");
    Manager->CloseMenuScreen("Screen_Shop");
    EXPECT_EQ(Logs.Texts(), (Names{"Can't open Screen_Shop Menu. Null Ref.", "Can't close Screen_Shop Menu. Null Ref."}));
    EXPECT_FALSE(Manager->IsScreenOpened("Screen_Shop"));
    EXPECT_FALSE(Manager->IsScreenOpened("WinObject")) << "asked by screen name, not object name";
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(MenuFrameworkTest, WithoutARegistryOpeningIsReportedAndResetOnlyClears) {
    MenuManagerBase& manager = GetScene().CreateGameObject("Menus").AddComponent<MenuManagerBase>();
    manager.OpenMenuScreen("Screen_Win");
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error, "Can't open Screen_Win Menu. Null Ref."));
    manager.CloseAll();
    // Filled by hand, because without a registry no screen can be opened to put a name there.
    manager.OpenedScreens = {"Leftover"};
    manager.OnCoreLoop_Reset();
    EXPECT_TRUE(manager.OpenedScreens.empty());
}

TEST_F(MenuFrameworkTest, GameResetForgetsOpenScreensAndRestoresStartStatesWithoutHooks) {
    build();
    Manager->OpenMenuScreen("Screen_Win");
    // Puts Welcome in the opposite of its start state, as the line above does for Win, so the
    // reset has one screen to show and one to hide.
    Welcome->Close();
    g_Calls.clear();
    GameManagerBase::OnGameReset.Raise();
    EXPECT_TRUE(Manager->OpenedScreens.empty());
    EXPECT_TRUE(shown(Welcome)) << "HideOnReset cleared: shown, though not listed";
    EXPECT_FALSE(shown(Win));
    EXPECT_FALSE(shown(Lose));
    // The reset switches the objects directly, so their enable and disable callbacks fire while no
    // open or close chain reaches the manager.
    for (const std::string& call : g_Calls) EXPECT_FALSE(call.starts_with("manager.")) << call;
    EXPECT_NE(std::find(g_Calls.begin(), g_Calls.end(), "WelcomeObject.OnEnable"), g_Calls.end());
    EXPECT_NE(std::find(g_Calls.begin(), g_Calls.end(), "WinObject.OnDisable"), g_Calls.end());
}

TEST_F(MenuFrameworkTest, ManagerHearsResetsOnlyWhileEnabled) {
    build();
    Manager->OpenMenuScreen("Screen_Win");
    Manager->SetEnabled(false);
    GameManagerBase::OnGameReset.Raise();
    // The name is still there because the disabled manager missed the reset. The second one,
    // raised after enabling, clears it.
    EXPECT_EQ(Manager->OpenedScreens, Names{"WinObject"});
    Manager->SetEnabled(true);
    GameManagerBase::OnGameReset.Raise();
    EXPECT_TRUE(Manager->OpenedScreens.empty());
}

TEST_F(MenuFrameworkTest, SecondScreenOfAClassIsRefusedAndTheFirstKeepsTheName) {
    // Builds its own tree, since build() adds one screen per class and this case needs two of
    // Screen_Win.
    engine::Scene& scene = GetScene();
    engine::GameObject* canvas = nullptr;
    Screen_Win* second = nullptr;
    {
        engine::Scene::AwakeSuspension suspension(scene);
        scene.CreateGameObject("Menus").AddComponent<MenuManager>();
        canvas = &scene.CreateGameObject("Screens");
        canvas->AddComponent<MenuScreensRefs>();
        Win = &add<Screen_Win>(*canvas, "WinObject", false);
        second = &add<Screen_Win>(*canvas, "WinCopy", false);
        canvas->GetComponent<MenuScreensRefs>()->reloadScreensList();
    }
    scene.WakeTree(*canvas);
    EXPECT_TRUE(Logs.Contains(engine::LogLevel::Error,
                              "Menu Screen already in the game. Plese remove duplicates. Menu Name - 'WinCopy' (Screen_Win)"));
    // The first screen added keeps the key. The refusal concerns the name lookup alone: WinCopy
    // stays in the screens list, which is why it is still subscribed.
    EXPECT_EQ(canvas->GetComponent<MenuScreensRefs>()->MenuScreenList.at("Screen_Win"), Win);
    EXPECT_EQ(second->Subscribed, 1) << "listed, so still subscribed";
}

TEST_F(MenuFrameworkTest, ACloseAnimationThatFinishesLaterKeepsTheScreenListedUntilThen) {
    engine::Scene& scene = GetScene();
    engine::GameObject* canvas = nullptr;
    Screen_Slow* slow = nullptr;
    {
        engine::Scene::AwakeSuspension suspension(scene);
        Manager = &scene.CreateGameObject("Menus").AddComponent<RecordingMenuManager>();
        canvas = &scene.CreateGameObject("Screens");
        canvas->AddComponent<MenuScreensRefs>();
        slow = &add<Screen_Slow>(*canvas, "SlowObject", false);
    }
    scene.WakeTrees({&Manager->GetGameObject(), canvas});
    Manager->OpenMenuScreen("Screen_Slow");
    Manager->CloseMenuScreen("Screen_Slow");
    // Closing has begun but its delayed part has not run, as no time has passed yet.
    EXPECT_TRUE(Manager->IsScreenOpened("Screen_Slow"));
    EXPECT_TRUE(shown(slow));
    // Runs just past the 1.0 s delay, so the hiding and the end of the close have both happened.
    RunFor(1.1);
    EXPECT_FALSE(Manager->IsScreenOpened("Screen_Slow"));
    EXPECT_FALSE(shown(slow));
}

TEST_F(MenuFrameworkTest, HideAllScreensHidesTheListedOnes) {
    build();
    // Gives the call a second shown screen to hide besides Welcome. Lose starts hidden, so
    // checking it would prove nothing.
    Win->Open();
    Registry->HideAllScreens();
    EXPECT_FALSE(shown(Welcome));
    EXPECT_FALSE(shown(Win));
}
