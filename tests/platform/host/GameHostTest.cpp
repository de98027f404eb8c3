// The game host: window events (SDL's offscreen video driver) and stop signals reaching the game.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <vector>

#include "platform/host/GameHost.h"
#include "platform/host/StopSignals.h"
#include "platform/time/Time.h"

using namespace engine;

namespace {

// Runs a real GameHost and feeds it from outside, through SDL's event queue or a raised signal,
// then looks at what reaches the game. Events take effect when PumpEvents drains the queue; its
// return value tells whether to go on running, and Frame tells whether a frame ran. This component
// sits in the host's scene and keeps the order of pause calls, so a doubled or missing call shows
// up in the list.
class PauseRecorder : public Component {
public:
    std::vector<bool> Calls;
    void OnApplicationPause(bool paused) override { Calls.push_back(paused); }
};

void pushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

}  // namespace

TEST(GameHostTest, MinimisingAndRestoringTheWindowPausesAndResumesTheGameOnce) {
    std::string error;
    auto host = GameHost::Create({.Mode = Display::Window, .Size = {270, 480}}, &error);
    if (!host) GTEST_SKIP() << "no window can open here: " << error;
    auto& recorder = host->GetScene().CreateGameObject("recorder").AddComponent<PauseRecorder>();
    host->PumpEvents();  // whatever the window said on opening
    recorder.Calls.clear();

    // Each event is sent twice because the game must hear of changes of state, not of events: four
    // events, two calls.
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(host->PumpEvents());
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    host->PumpEvents();
    EXPECT_EQ(recorder.Calls, (std::vector<bool>{true, false}));
}

TEST(GameHostTest, WhileMinimisedOrHiddenNothingRunsAndTheTimeAwayIsNotPlayed) {
    struct Case {
        const char* Name;
        Uint8 Away, Back;
    };
    // Under X11 a minimised window is unmapped and minimised; some window managers only unmap it.
    const Case cases[] = {{"minimised", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
                          {"hidden", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string error;
        auto host = GameHost::Create({.Mode = Display::Window, .Size = {270, 480}}, &error);
        if (!host) GTEST_SKIP() << "no window can open here: " << error;
        auto& recorder = host->GetScene().CreateGameObject("recorder").AddComponent<PauseRecorder>();
        host->PumpEvents();
        // One frame runs before the counters are read, so the comparison starts from a game
        // already under way.
        ASSERT_TRUE(host->Frame());
        const auto frames = Time::FrameCount();
        const double realTime = Time::RealtimeSinceStartup();

        pushWindowEvent(c.Away);
        host->PumpEvents();
        EXPECT_TRUE(host->Paused());
        // The 300 ms wait exceeds the 0.2 s allowed below, so counting the time away would fail
        // the test.
        SDL_Delay(300);  // a ball in flight would land in this time
        host->PumpEvents();
        EXPECT_FALSE(host->Frame());
        EXPECT_EQ(Time::FrameCount(), frames) << "no frame ran, so nothing moved or was drawn";

        pushWindowEvent(c.Back);
        host->PumpEvents();
        EXPECT_FALSE(host->Paused());
        EXPECT_TRUE(host->Frame());
        EXPECT_LT(Time::RealtimeSinceStartup() - realTime, 0.2) << "the time away reached the game";
        EXPECT_EQ(recorder.Calls, (std::vector<bool>{true, false}));
    }
}

TEST(GameHostTest, AnOffscreenSizeBeyondWhatOpenGLCanDrawIsRefusedWithTheLimit) {
    std::string error;
    // A tiny size is tried first so that a machine without OpenGL skips, rather than passing the
    // refusal below for the wrong reason.
    if (!GameHost::Create({.Mode = Display::Offscreen, .Size = {16, 16}}, &error))
        GTEST_SKIP() << "no offscreen OpenGL here: " << error;
    EXPECT_FALSE(GameHost::Create({.Mode = Display::Offscreen, .Size = {1 << 20, 16}}, &error));
    EXPECT_NE(error.find("the size 1048576x16 is more than this OpenGL can draw (at most "), std::string::npos) << error;
}

TEST(GameHostDeathTest, SigtermAndSigintEndTheFrameLoopAtTheNextPump) {
    // In this style the child starts the test binary afresh instead of carrying on from a fork of
    // a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // Runs in a child process, since the exit would end the whole test run. Code 0 needs the
        // pump to return true before the signal and false after it; an uncaught signal would kill
        // the child without an exit code.
        EXPECT_EXIT(
            {
                StopSignals::Catch();
                auto host = GameHost::Create({}, nullptr);
                const bool runningBefore = host->PumpEvents();
                std::raise(signal);
                std::exit(runningBefore && !host->PumpEvents() ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}
