#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/sdk/DesktopSdks.h"
#include "support/GameFixture.h"
#include "support/SmallDisk.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A last line without a newline is returned too, which the torn line test relies on. A file that
// cannot be opened gives an empty list.
std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Turns the calls in memory into the same text the file should hold, so the two can be compared
// directly, key order included.
std::vector<std::string> Dumps(const CallRecorder& record) {
    std::vector<std::string> dumps;
    for (const OrderedJson& call : record.Calls()) dumps.push_back(call.dump());
    return dumps;
}

// Every line of the file a whole JSON object.
void ExpectWholeLines(const fs::path& file) {
    for (const std::string& line : ReadLines(file))
        EXPECT_TRUE(OrderedJson::accept(line)) << "a torn line: " << line.substr(0, 60);
}

// Adds the comparison as 0 or 1, so other levels do not count.
std::size_t ErrorLines(const CaptureSink& log) {
    std::size_t errors = 0;
    for (const auto& line : log.Lines()) errors += line.Level == LogLevel::Error;
    return errors;
}

}  // namespace

// Stand-ins recording into a fresh temporary folder.
class SdkRecordTest : public ::testing::Test {
protected:
    // The tests below cause errors on purpose; this keeps them off the console, while a
    // CaptureSink still receives them.
    void SetUp() override { Log::SetConsoleEnabled(false); }

    test::TempFolder m_Folder;
};

// Every call of every service, with the JSON line it must leave in that service's file.
TEST_F(SdkRecordTest, EachCallIsOneJsonLineInItsServiceFileAndInMemory) {
    // All four share one folder, so the test also shows that their records do not mix.
    RecordingFacebookSdk facebook(m_Folder.Path());
    RecordingGameAnalyticsSdk gameAnalytics(m_Folder.Path());
    RecordingAppsFlyerSdk appsFlyer(m_Folder.Path());
    RecordingUrlOpener url(m_Folder.Path());

    struct Case {
        std::function<void()> Call;
        const CallRecorder* Record;
        std::string Line;
    };
    // The fractions 0.5 and 2.5 are exact in binary and print without extra digits. The parameters
    // "b" and "a" are given out of alphabetical order to show that the order of the caller is
    // kept. A missing value is written as null, which keeps it apart from a real 0.0.
    const std::vector<Case> cases = {
        {[&] { facebook.ActivateApp(); }, &facebook.Record(), R"({"call":"ActivateApp"})"},
        {[&] { facebook.LogAppEvent("LevelStarted", std::nullopt, {{"LevelId", std::string("3")}, {"Score", std::int64_t{7}}, {"Ratio", 0.5}}); },
         &facebook.Record(),
         R"({"call":"LogAppEvent","name":"LevelStarted","valueToSum":null,"parameters":{"LevelId":"3","Score":7,"Ratio":0.5}})"},
        {[&] { facebook.LogAppEvent("Buy", 2.5f, {{"b", std::int64_t{1}}, {"a", std::int64_t{2}}}); }, &facebook.Record(),
         R"({"call":"LogAppEvent","name":"Buy","valueToSum":2.5,"parameters":{"b":1,"a":2}})"},
        {[&] { facebook.SetUserId("u1"); }, &facebook.Record(), R"({"call":"SetUserId","userId":"u1"})"},
        {[&] { facebook.UpdateUserProperties({{"UDID", "u1"}, {"DateInstalled", "2026-01-02 03:04:05"}}); }, &facebook.Record(),
         R"({"call":"UpdateUserProperties","properties":{"UDID":"u1","DateInstalled":"2026-01-02 03:04:05"}})"},
        {[&] { gameAnalytics.SetAvailableCustomDimensions(2, {"x", "y"}); }, &gameAnalytics.Record(),
         R"({"call":"SetAvailableCustomDimensions","dimension":2,"values":["x","y"]})"},
        {[&] { gameAnalytics.Initialize(); }, &gameAnalytics.Record(), R"({"call":"Initialize"})"},
        {[&] { gameAnalytics.AddDesignEvent("RateUs:Later:None", 0.0f); }, &gameAnalytics.Record(),
         R"({"call":"AddDesignEvent","eventId":"RateUs:Later:None","value":0.0})"},
        {[&] { gameAnalytics.AddDesignEvent("ConfigVersion_0.1", std::nullopt); }, &gameAnalytics.Record(),
         R"({"call":"AddDesignEvent","eventId":"ConfigVersion_0.1","value":null})"},
        {[&] { gameAnalytics.AddProgressionEvent(GAProgressionStatus::Complete, "4"); }, &gameAnalytics.Record(),
         R"({"call":"AddProgressionEvent","status":"Complete","progression":"4"})"},
        {[&] { gameAnalytics.SetCustomDimension01("ConfigVersion_0.1"); }, &gameAnalytics.Record(),
         R"({"call":"SetCustomDimension01","value":"ConfigVersion_0.1"})"},
        {[&] { appsFlyer.SetIsDebug(false); }, &appsFlyer.Record(), R"({"call":"SetIsDebug","debug":false})"},
        {[&] { appsFlyer.StartSdk(); }, &appsFlyer.Record(), R"({"call":"StartSdk"})"},
        {[&] { appsFlyer.SendEvent("ad_show", {{"Network", "ironSource"}, {"Type", "banner"}}); }, &appsFlyer.Record(),
         R"({"call":"SendEvent","name":"ad_show","values":{"Network":"ironSource","Type":"banner"}})"},
        {[&] { appsFlyer.Log("onAppOpenAttribution", "{}"); }, &appsFlyer.Record(),
         R"({"call":"Log","tag":"onAppOpenAttribution","message":"{}"})"},
        {[&] { url.Open("market://details?id=com.example"); }, &url.Record(),
         R"({"call":"Open","url":"market://details?id=com.example"})"},
    };
    for (const Case& c : cases) {
        c.Call();
        // An assertion that stops the test, because back() on an empty list is undefined.
        ASSERT_FALSE(c.Record->Calls().empty());
        EXPECT_EQ(c.Record->Calls().back().dump(), c.Line);
    }

    // The files hold exactly what memory holds, line by line.
    for (const CallRecorder* record : {&facebook.Record(), &gameAnalytics.Record(), &appsFlyer.Record(), &url.Record()})
        EXPECT_EQ(ReadLines(record->File()), Dumps(*record)) << record->File();
    EXPECT_EQ(facebook.Record().File(), m_Folder.Path() / "facebook.jsonl");
    EXPECT_EQ(gameAnalytics.Record().File(), m_Folder.Path() / "gameanalytics.jsonl");
    EXPECT_EQ(appsFlyer.Record().File(), m_Folder.Path() / "appsflyer.jsonl");
    EXPECT_EQ(url.Record().File(), m_Folder.Path() / "url-opener.jsonl");
}

TEST_F(SdkRecordTest, AFileOfAnEarlierRunIsAppendedToNotReplaced) {
    RecordingUrlOpener(m_Folder.Path()).Open("a");
    RecordingUrlOpener(m_Folder.Path()).Open("b");
    EXPECT_EQ(ReadLines(m_Folder.Path() / "url-opener.jsonl"),
              (std::vector<std::string>{R"({"call":"Open","url":"a"})", R"({"call":"Open","url":"b"})"}));
}

// A full disk takes part of a long line: the line is cut off again, so the file only ever holds whole lines, the
// next launch appends onto a line of its own, and writing goes on once there is space again.
TEST_F(SdkRecordTest, OnAFullDiskARecordIsWrittenWholeOrNotAtAll) {
    test::SmallDisk disk(256 * 1024);
    // Mounting a disk may not be possible on every machine, so the test is skipped with the reason
    // and does not fail.
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const std::string longUrl(10000, 'x');
    CaptureSink log;
    {
        RecordingUrlOpener url(disk.Path());
        url.Open("a");
        disk.Fill();
        url.Open(longUrl);
        // The second failed write in a row. It must add no error of its own, and the extra "y"
        // sets its record apart from the one before.
        url.Open(longUrl + "y");
        EXPECT_EQ(ErrorLines(log), 1u) << "reported once, not per record";
        EXPECT_TRUE(log.ContainsPrefix("CallRecorder: cannot write '"));
        EXPECT_EQ(url.Record().Calls().size(), 3u) << "kept in memory";
        ExpectWholeLines(url.Record().File());
        // With space again the next record is written and the recovery is logged. The two long
        // records are not written later; they stay in memory only.
        disk.Free();
        url.Open("b");
        EXPECT_TRUE(log.Contains("CallRecorder: writing '" + url.Record().File().string() + "' again"));
    }
    RecordingUrlOpener(disk.Path()).Open("c");
    EXPECT_EQ(ReadLines(disk.Path() / RecordingUrlOpener::k_FileName),
              (std::vector<std::string>{R"({"call":"Open","url":"a"})", R"({"call":"Open","url":"b"})",
                                        R"({"call":"Open","url":"c"})"}));
}

// A run killed in the middle of a line left it torn: the next record goes on a line of its own.
TEST_F(SdkRecordTest, ATornLineOfAnEarlierRunIsEndedBeforeTheNextRecord) {
    const std::string whole = R"({"call":"Open","url":"a"})";
    // The second piece has no newline, as if the run had ended there. The stream is a temporary,
    // so it is closed and flushed before the recorder opens the file.
    std::ofstream(m_Folder.Path() / RecordingUrlOpener::k_FileName) << whole << "\n" << R"({"call":"Op)";
    RecordingUrlOpener(m_Folder.Path()).Open("b");
    // The torn piece is kept as it was and merely ended; nothing of the earlier run is deleted.
    EXPECT_EQ(ReadLines(m_Folder.Path() / RecordingUrlOpener::k_FileName),
              (std::vector<std::string>{whole, R"({"call":"Op)", R"({"call":"Open","url":"b"})"}));
}

// Memory holds a window of the most recent calls, so a long run does not grow; the file holds every call.
TEST_F(SdkRecordTest, MemoryKeepsTheRecentCallsAndTheFileEveryCall) {
    RecordingUrlOpener url(m_Folder.Path());
    // Ten more than the window holds, so calls "0" to "9" drop out and "10" becomes the oldest in
    // memory.
    const std::size_t calls = CallRecorder::k_KeptCalls + 10;
    for (std::size_t i = 0; i < calls; ++i) url.Open(std::to_string(i));
    // Stops the test on a wrong size, since front() and back() below need a filled list.
    ASSERT_EQ(url.Record().Calls().size(), CallRecorder::k_KeptCalls);
    EXPECT_EQ(url.Record().Calls().front()["url"], "10");
    EXPECT_EQ(url.Record().Calls().back()["url"], std::to_string(calls - 1));
    EXPECT_EQ(ReadLines(url.Record().File()).size(), calls);
}

TEST_F(SdkRecordTest, AnUnwritableFileIsReportedOnceAndCallsStayInMemory) {
    // A plain file takes the place of the folder, so no file can be created beneath it.
    std::ofstream(m_Folder.Path() / "blocker") << "a file where the folder should be";
    CaptureSink log;
    RecordingUrlOpener url(m_Folder.Path() / "blocker");
    url.Open("a");
    url.Open("b");
    EXPECT_EQ(url.Record().Calls().size(), 2u);
    EXPECT_EQ(ErrorLines(log), 1u);
}

// The AppsFlyer developer key is a secret: no record shows it in the clear.
TEST_F(SdkRecordTest, TheAppsFlyerKeyIsMaskedInTheRecord) {
    struct Case {
        std::string Key;
        std::string Recorded;
    };
    const std::vector<Case> cases = {{"", ""}, {"short", "****"}, {"aB3dE5gH7jK9mN1pQ3", "****1pQ3"}};
    for (const Case& c : cases) {
        // Named after the key's length, here 0, 5 and 18, so each case reads a file of its own.
        const fs::path folder = m_Folder.Path() / std::to_string(c.Key.size());
        RecordingAppsFlyerSdk appsFlyer(folder);
        appsFlyer.InitSdk(c.Key, "com.example.deflect", nullptr);
        // The last four characters of the 18 stay visible and the short key shows none. With
        // nullptr as receiver, "hasReceiver" is false.
        EXPECT_EQ(appsFlyer.Record().Calls().back().dump(),
                  R"({"call":"InitSdk","devKey":")" + c.Recorded + R"(","appId":"com.example.deflect","hasReceiver":false})");
        // An empty text is found at the start of any line, so the search below would fail for it.
        if (c.Key.empty()) continue;
        for (const std::string& line : ReadLines(appsFlyer.Record().File()))
            EXPECT_EQ(line.find(c.Key), std::string::npos) << line;
    }
}

// Eleven characters are masked in full and twelve show their last four, so at least eight always
// stay hidden when some are shown. The mask has a fixed width and does not give away the length.
TEST(MaskSecret, KeepsAtMostTheLastFourOfALongSecret) {
    EXPECT_EQ(MaskSecret(""), "");
    EXPECT_EQ(MaskSecret("12345678901"), "****");
    EXPECT_EQ(MaskSecret("123456789012"), "****9012");
}

// Facebook completes its initialisation at the start of the next frame, like the real SDK's asynchronous one.
TEST_F(SdkRecordTest, FacebookInitialisationCompletesOnTheNextFrame) {
    Runtime runtime;
    RecordingFacebookSdk facebook(m_Folder.Path());
    runtime.AddSystem(facebook);
    // Runs a frame before Init, so the request is made between two frames of a loop already under
    // way.
    runtime.Step(1.0 / 60);

    int completions = 0;
    facebook.Init([&] { ++completions; });
    // Init must return before its callback runs, so callers cannot rely on the SDK being ready
    // right after the call.
    EXPECT_FALSE(facebook.IsInitialized()) << "not in the frame that asked";
    EXPECT_EQ(completions, 0);

    runtime.Step(1.0 / 60);
    EXPECT_TRUE(facebook.IsInitialized());
    EXPECT_EQ(completions, 1);

    runtime.RunFor(0.5);
    EXPECT_EQ(completions, 1) << "the callback runs once";
    // The completion is recorded as a line of its own, so the record shows that the request came
    // first.
    EXPECT_EQ(Dumps(facebook.Record()), (std::vector<std::string>{R"({"call":"Init"})", R"({"call":"InitComplete"})"}));
    runtime.RemoveSystem(facebook);
}

TEST_F(SdkRecordTest, FacebookNotDrivenByAFrameLoopNeverCompletes) {
    Runtime runtime;
    RecordingFacebookSdk facebook(m_Folder.Path());
    facebook.Init([] {});
    runtime.RunFor(1.0);
    EXPECT_FALSE(facebook.IsInitialized());
}

TEST_F(SdkRecordTest, DesktopDeviceIdentifierIsMadeOnceAndKeptInTheDataFolder) {
    // Each temporary device acts as a separate run. The first creates the identifier and stores
    // it, and later ones over the same folder read it back.
    const std::string first = DesktopDevice(m_Folder.Path()).UniqueIdentifier();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(DesktopDevice(m_Folder.Path()).UniqueIdentifier(), first) << "stable across runs";
    EXPECT_EQ(ReadLines(m_Folder.Path() / "device-id"), std::vector<std::string>{first});
    // The identifier belongs to the data folder and not to the machine, so another folder gets
    // another one.
    EXPECT_NE(DesktopDevice(m_Folder.Path() / "other").UniqueIdentifier(), first) << "another installation";

    DesktopDevice device(m_Folder.Path());
    EXPECT_EQ(device.ProductName(), "Deflect");
    EXPECT_EQ(device.Platform(), RuntimePlatform::Linux);
    EXPECT_FALSE(device.IsEditor());
}

TEST_F(SdkRecordTest, ADamagedDeviceIdentifierFileIsReportedAndReplaced) {
    // The content does not have the form of an identifier, so it must not be used as one.
    std::ofstream(m_Folder.Path() / "device-id") << "not an id\n";
    CaptureSink log;
    const std::string id = DesktopDevice(m_Folder.Path()).UniqueIdentifier();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_TRUE(log.ContainsPrefix("DesktopDevice: '"));
    // A second device returns the same value, which shows that the replacement was stored and not
    // just made up for one run.
    EXPECT_EQ(DesktopDevice(m_Folder.Path()).UniqueIdentifier(), id);
}

TEST(OfflineHttpClient, EveryRequestFailsWithoutContactingAnything) {
    OfflineHttpClient http;
    const HttpResponse response = http.Get("https://example.com/video.txt");
    EXPECT_FALSE(response.Ok);
    EXPECT_TRUE(response.Text.empty());
    // The fixed error text lets a caller tell this refusal from a real network failure.
    EXPECT_EQ(response.Error, OfflineHttpClient::k_Error);
}

TEST_F(SdkRecordTest, DesktopSdksInstallTheirStandInsForTheirLifetimeOnly) {
    Runtime runtime;
    // Declared outside the inner scope, so it is still alive when the bundle goes and can remain
    // the current device.
    DesktopDevice foreignDevice(m_Folder.Path());
    {
        DesktopSdks sdks(runtime, m_Folder.Path());
        EXPECT_EQ(FacebookSdk::Current(), &sdks.Facebook);
        EXPECT_EQ(GameAnalyticsSdk::Current(), &sdks.GameAnalytics);
        EXPECT_EQ(AppsFlyerSdk::Current(), &sdks.AppsFlyer);
        EXPECT_EQ(UrlOpener::Current(), &sdks.Url);
        EXPECT_EQ(HttpClient::Current(), &sdks.Http);
        EXPECT_EQ(DeviceInfo::Current(), &sdks.Device);

        sdks.Facebook.Init([] {});
        runtime.Step(1.0 / 60);
        EXPECT_TRUE(sdks.Facebook.IsInitialized()) << "added to the runtime's frame";

        // The bundle's own device is no longer the current one, so its destructor must clear only
        // the entries that still point at its members.
        DeviceInfo::SetCurrent(&foreignDevice);  // a test's own fake over the bundle's
    }
    EXPECT_EQ(FacebookSdk::Current(), nullptr);
    EXPECT_EQ(HttpClient::Current(), nullptr);
    EXPECT_EQ(DeviceInfo::Current(), &foreignDevice) << "not the bundle's to remove";
    // The current device is shared beyond this test, and foreignDevice is a local, so the pointer
    // has to be cleared before it goes out of scope.
    DeviceInfo::SetCurrent(nullptr);
    runtime.Step(1.0 / 60);  // the runtime no longer calls the gone stand-in
}
