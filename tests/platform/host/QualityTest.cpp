// Drawing quality: the rule that picks the level from frame times, and the level kept across a
// relaunch through the preference store.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/GameHost.h"
#include "platform/host/QualityGovernor.h"
#include "platform/log/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// Feeds made-up frame times to the quality rule, first to a bare QualityGovernor and then through
// a GameHost that keeps its level in the preferences. Frames are judged in windows of k_Window: a
// window whose median is over budget lowers the level by one step, and fast windows do not raise
// it again. The launch tests close the host and store and open them again on the same file to see
// what carries over. A host with a fixed level takes no notice of frame times or the stored value.
constexpr int k_Window = QualityGovernor::k_WindowFrames;
// In seconds, one on each side of the 18.3 ms budget named in the log lines further down.
constexpr double k_Fast = 0.012, k_Slow = 0.030;

/// `count` frames of `seconds` each.
std::vector<double> Frames(int count, double seconds) { return std::vector<double>(count, seconds); }

std::vector<double> Join(std::initializer_list<std::vector<double>> parts) {
    std::vector<double> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

/// Every frame, the level after it.
std::vector<QualityLevel> LevelsAfterEachFrame(QualityLevel start, const std::vector<double>& frames) {
    QualityGovernor governor(start);
    std::vector<QualityLevel> levels;
    for (double f : frames) {
        governor.AddFrame(f);
        levels.push_back(governor.Level());
    }
    return levels;
}

}  // namespace

TEST(QualityGovernorTest, StepsDownOnlyWhenAWindowsMedianIsOverBudgetAndNeverBackUp) {
    struct Case {
        const char* Name;
        QualityLevel Start;
        std::vector<double> Frames;
        QualityLevel Final;
        int Changes;  // how many times the level changed along the way
    };
    const double hitch = 0.25;
    // Slow frames that alternate with fast ones, as the frames of a level that just stepped down might.
    std::vector<double> seesaw;
    // Even frames are slow and odd ones fast. The case built on this expects two steps, so a
    // window split evenly counts as over budget.
    for (int i = 0; i < 10 * k_Window; ++i) seesaw.push_back(i % 2 ? k_Fast : k_Slow);
    // 1.05 / 60 is 17.5 ms, inside the budget although longer than a 60 Hz frame. In ten slow
    // windows the first goes to medium, the second to low, and the other eight have nothing left
    // to lower, hence two changes. The hitch case fills exactly one window when k_Window is even,
    // with two fewer hitches than fast frames.
    const Case cases[] = {
        {"fast frames keep high", QualityLevel::High, Frames(10 * k_Window, k_Fast), QualityLevel::High, 0},
        {"frames at 60 fps with vsync jitter keep high", QualityLevel::High, Frames(10 * k_Window, 1.05 / 60), QualityLevel::High, 0},
        {"one slow window steps to medium", QualityLevel::High, Join({Frames(k_Window, k_Slow), Frames(5 * k_Window, k_Fast)}),
         QualityLevel::Medium, 1},
        {"slow frames step down to low and stay there", QualityLevel::High, Frames(10 * k_Window, k_Slow), QualityLevel::Low, 2},
        {"a slow window short of full does nothing", QualityLevel::High, Frames(k_Window - 1, k_Slow), QualityLevel::High, 0},
        {"hitches under half a window are the median's to ignore", QualityLevel::High,
         Join({Frames(k_Window / 2 - 1, hitch), Frames(k_Window / 2 + 1, k_Fast)}), QualityLevel::High, 0},
        {"fast frames after slow ones do not step back up", QualityLevel::High,
         Join({Frames(2 * k_Window, k_Slow), Frames(20 * k_Window, 0.001)}), QualityLevel::Low, 2},
        {"half slow, half fast: at most one step per window, none back", QualityLevel::High, seesaw, QualityLevel::Low, 2},
        {"a start at medium goes on from there", QualityLevel::Medium, Frames(k_Window, k_Slow), QualityLevel::Low, 1},
        {"low is the floor", QualityLevel::Low, Frames(5 * k_Window, 1.0), QualityLevel::Low, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<QualityLevel> levels = LevelsAfterEachFrame(c.Start, c.Frames);
        ASSERT_FALSE(levels.empty());
        EXPECT_EQ(levels.back(), c.Final);
        int changes = 0;
        QualityLevel previous = c.Start;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            // Relies on the enum rising with quality: low 0, medium 1, high 2.
            EXPECT_LE(static_cast<int>(levels[i]), static_cast<int>(previous)) << "frame " << i << " stepped up";
            if (levels[i] != previous) {
                ++changes;
                // i counts from zero, so i + 1 frames have been added by now; windows follow one
                // another without overlap, and steps fall on multiples of k_Window.
                EXPECT_EQ(static_cast<int>(i + 1) % k_Window, 0) << "a step only at a window's end";
            }
            previous = levels[i];
        }
        EXPECT_EQ(changes, c.Changes);
    }
}

// Keeps one preference file per test while hosts and stores come and go on it. m_Folder is
// declared before m_Store, so the store is destroyed first and its folder after it.
class QualityAcrossLaunches : public ::testing::Test {
protected:
    /// A launch of the drawn game with adaptive quality on the test's preference store.
    std::unique_ptr<GameHost> Launch() {
        m_Store = PreferenceStore::Open(m_Folder.Path() / "prefs.sqlite");
        PreferenceStore::SetCurrent(m_Store.get());
        std::string error;
        // An explicit nullopt asks for adaptive quality; leaving Quality out gives a fixed level,
        // as the last test does.
        auto host = GameHost::Create({.Mode = Display::Offscreen, .Size = {270, 480}, .Quality = std::nullopt}, &error);
        // Records the failure without leaving the function, so callers still have to check for
        // null.
        if (!host) ADD_FAILURE() << error;
        return host;
    }
    /// Closes the launch and its store, as quitting the game does.
    void Quit(std::unique_ptr<GameHost>& host) {
        // The host goes first, while its store is still there; then the current pointer is cleared
        // before the object it points to is destroyed.
        host.reset();
        PreferenceStore::SetCurrent(nullptr);
        m_Store.reset();
    }
    // An ASSERT that returns early skips Quit; this keeps the current pointer from outliving
    // m_Store.
    void TearDown() override { PreferenceStore::SetCurrent(nullptr); }

    test::TempFolder m_Folder;
    std::unique_ptr<PreferenceStore> m_Store;
};

TEST_F(QualityAcrossLaunches, TheLevelSlowFramesChoseIsWhereTheNextLaunchStarts) {
    auto host = Launch();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Quality(), QualityLevel::High) << "a first launch starts high";
    CaptureSink logs;
    for (double f : Frames(2 * k_Window, k_Slow)) host->NoteFrameTime(f);
    ASSERT_EQ(host->Quality(), QualityLevel::Low);
    EXPECT_TRUE(logs.Contains(LogLevel::Info, "Drawing quality lowered to medium: frames took more than 18.3 ms"));
    EXPECT_TRUE(logs.Contains(LogLevel::Info, "Drawing quality lowered to low: frames took more than 18.3 ms"));
    EXPECT_TRUE(host->Frame()) << "draws at the new level";
    Quit(host);

    host = Launch();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->Quality(), QualityLevel::Low);
    for (double f : Frames(5 * k_Window, k_Fast)) host->NoteFrameTime(f);
    EXPECT_EQ(host->Quality(), QualityLevel::Low) << "fast frames at low do not bring high back";
}

TEST_F(QualityAcrossLaunches, AStoredValueThatIsNoLevelStartsHighWithAnErrorLine) {
    // The unary plus turns each lambda into a plain function pointer, which gives the list one
    // element type. One writes a number outside 0 to 2, the other a string where a number is
    // expected.
    for (const auto& write : {+[](PreferenceStore& s) { s.SetInt(GameHost::k_QualityKey, 7); },
                              +[](PreferenceStore& s) { s.SetString(GameHost::k_QualityKey, "fast"); }}) {
        {
            // The inner block closes this store before Launch opens the same file.
            auto store = PreferenceStore::Open(m_Folder.Path() / "prefs.sqlite");
            write(*store);
        }
        // Set up before Launch because the error is logged during it.
        CaptureSink logs;
        auto host = Launch();
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->Quality(), QualityLevel::High);
        EXPECT_TRUE(logs.Contains(LogLevel::Error,
                                  "The preference RenderQuality is no quality level (0 low, 1 medium, 2 high): drawing at high"));
        Quit(host);
    }
}

TEST_F(QualityAcrossLaunches, AFixedLevelIgnoresFrameTimesAndTheStore) {
    {
        auto store = PreferenceStore::Open(m_Folder.Path() / "prefs.sqlite");
        store->SetInt(GameHost::k_QualityKey, static_cast<int>(QualityLevel::Low));
    }
    m_Store = PreferenceStore::Open(m_Folder.Path() / "prefs.sqlite");
    PreferenceStore::SetCurrent(m_Store.get());
    std::string error;
    auto host = GameHost::Create({.Mode = Display::Offscreen, .Size = {270, 480}}, &error);
    ASSERT_NE(host, nullptr) << error;
    EXPECT_EQ(host->Quality(), QualityLevel::High) << "screenshots and tests draw the full look";
    for (double f : Frames(3 * k_Window, k_Slow)) host->NoteFrameTime(f);
    EXPECT_EQ(host->Quality(), QualityLevel::High);
    EXPECT_EQ(m_Store->GetInt(GameHost::k_QualityKey, -1), static_cast<int>(QualityLevel::Low)) << "the store is left as it was";
    host.reset();
}
