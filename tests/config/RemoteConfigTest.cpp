/*
 * Checks the remote values kept in the preference store across launches, and the holders that read
 * and write them. At start-up the manager compares its flush version with the stored one, deletes
 * the stored remote values if they differ, fills its map of defaults and prints it. The tests
 * change preferences between launches and follow the effect through the log, the holders and the
 * store. A holder prefers the stored value and falls back to its own default, so a flush needs no
 * writing of defaults.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/RemoteFixture.h"

using namespace TessalySDKSlim;
using engine::CaptureSink;

namespace {

// Compared as one exact log text, so order, spelling and the space after the empty ABTestVersion
// all count. Booleans print as True and False although the store holds them as integers.
constexpr const char* k_FirstLaunchDefaults =
    "Firebase-RemoteConfig-DefaultValues (Vars: 15):\n"
    "ConfigVersion = 0.1\n"
    "MaxContinueAmount = 1\n"
    "ABTestVersion = \n"
    "IsAdsEnabled = True\n"
    "IsBannerEnabled = False\n"
    "IsInterstitialEnabled = False\n"
    "InterstitalSessionStartEnabled = False\n"
    "InterstitialLevelCompleteCounter = 0\n"
    "InterstitialLevelFailedCounter = 0\n"
    "InterstitialMinLevel = 0\n"
    "IsRewardVideosEnabled = True\n"
    "RewardVideoCoolDown = 0\n"
    "InterstitialCoolDown = 0\n"
    "IsTestSuiteEnabled = False\n"
    "IsRateUsEnabled = True\n";

// The fifteen keys a flush has to delete. A new remote value needs an entry here as well as a line
// and a higher count in the text above.
const std::vector<std::string> k_RemoteKeys = {
    "ConfigVersion", "MaxContinueAmount", "ABTestVersion", "IsAdsEnabled", "IsBannerEnabled", "IsInterstitialEnabled",
    "InterstitalSessionStartEnabled", "InterstitialLevelCompleteCounter", "InterstitialLevelFailedCounter",
    "InterstitialMinLevel", "IsRewardVideosEnabled", "RewardVideoCoolDown", "InterstitialCoolDown",
    "IsTestSuiteEnabled", "IsRateUsEnabled"};

}  // namespace

using RemoteConfigStartUp = RemoteFixture;

TEST_F(RemoteConfigStartUp, FirstLaunchFlushesRecordsTheVersionAndPrintsTheFifteenDefaults) {
    CaptureSink log;
    Launch();
    const std::vector<std::string> lines = log.Texts();
    // Guards the two index accesses below; a shorter log ends the test here.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "FirebaseRemoteConfig: Flushing DeviceConfig with version: 1");
    EXPECT_EQ(lines[1], k_FirstLaunchDefaults);
    // The fallback "absent" tells a missing key from a stored version.
    EXPECT_EQ(Prefs().GetString("FlushDeviceConfig", "absent"), "1");
}

TEST_F(RemoteConfigStartUp, ALaterLaunchOfTheSameBuildKeepsTheStoredValues) {
    Launch();
    // Written straight to the store, as values left on the device by an earlier session. The
    // boolean is stored as 0, the form its holder reads.
    Prefs().SetInt("IsAdsEnabled", 0);
    Prefs().SetString("ConfigVersion", "0.3");
    Prefs().SetInt("MaxContinueAmount", 4);

    // Starts capturing after the first launch, so the front line belongs to the relaunch.
    CaptureSink log;
    RemoteSettingsManager& manager = Launch();
    EXPECT_EQ(log.Texts().front(), "FirebaseRemoteConfig: No need to Flush DeviceConfig with version: 1");
    EXPECT_FALSE(manager.FirebaseRemoteConfig.IsAdsEnabled.Value());
    EXPECT_EQ(manager.FirebaseRemoteConfig.ConfigVersion.Value(), "0.3");
    EXPECT_EQ(manager.FirebaseRemoteConfig.MaxContinueAmount.Value(), 4);
    // The map records what the device has, not the construction defaults.
    const std::string print = log.Texts()[1];
    EXPECT_NE(print.find("ConfigVersion = 0.3\nMaxContinueAmount = 4\n"), std::string::npos) << print;
    EXPECT_NE(print.find("IsAdsEnabled = False\n"), std::string::npos) << print;
}

TEST_F(RemoteConfigStartUp, ABuildWithAnotherFlushVersionDeletesEveryStoredRemoteValueOnce) {
    Launch();
    // The same integer under each key is enough, since the test asks only whether the key
    // survives. CoinStash is the control: it is no remote key and has to stay.
    for (const std::string& key : k_RemoteKeys) Prefs().SetInt(key, 7);
    Prefs().SetInt("CoinStash", 120);

    CaptureSink log;
    // The callback runs while the object is inactive, so version "2" is in place before the
    // manager wakes and compares it with the stored "1".
    RemoteSettingsManager& manager = Launch([](RemoteSettingsManager& m) { m.FirebaseRemoteConfig.FlushDeviceConfig = "2"; });
    EXPECT_EQ(log.Texts().front(), "FirebaseRemoteConfig: Flushing DeviceConfig with version: 2");
    // The keys stay absent even after the defaults apply: they live in the holders and are not
    // copied to the store.
    for (const std::string& key : k_RemoteKeys) EXPECT_FALSE(Prefs().HasKey(key)) << key;
    EXPECT_EQ(Prefs().GetInt("CoinStash"), 120) << "only the remote values go";
    EXPECT_EQ(log.Texts()[1], k_FirstLaunchDefaults) << "the defaults apply again";
    EXPECT_EQ(manager.FirebaseRemoteConfig.MaxContinueAmount.Value(), 1);
    EXPECT_EQ(Prefs().GetString("FlushDeviceConfig"), "2");

    log.Clear();
    // The version has to be set again, because each launch builds a new manager; it now equals the
    // stored one and nothing is deleted.
    Launch([](RemoteSettingsManager& m) { m.FirebaseRemoteConfig.FlushDeviceConfig = "2"; });
    EXPECT_EQ(log.Texts().front(), "FirebaseRemoteConfig: No need to Flush DeviceConfig with version: 2");
}

TEST_F(RemoteConfigStartUp, SetDefaultsOnAFilledMapReportsTheKeysInsteadOfDoublingThem) {
    RemoteSettingsManager& manager = Launch();
    CaptureSink log;
    // Launch has already filled the map, so this second call meets each key again; the count stays
    // at 15 instead of growing to 30.
    manager.FirebaseRemoteConfig.SetDefaults();
    EXPECT_EQ(manager.FirebaseRemoteConfig.ConfigDefaults.size(), 15u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "FirebaseRemoteConfig: SetDefaults found the key twice: ConfigVersion"));
}

using RemoteValueHolders = RemoteFixture;

// How each holder maps onto the store: stored kind, true only for a stored 1, defaults for absent keys.
TEST_F(RemoteValueHolders, ReadAndWriteThroughThePreferenceStore) {
    using Config = FirebaseRemoteConfigBase;
    Config::FirebaseBoolValue flag{"Flag", true};
    EXPECT_TRUE(flag.Value()) << "absent: the default";
    // Values such as 2 and -1 separate the rule "equals 1" from the usual "is not zero".
    for (const auto& [stored, expected] : std::vector<std::pair<int, bool>>{{1, true}, {0, false}, {2, false}, {-1, false}}) {
        Prefs().SetInt("Flag", stored);
        EXPECT_EQ(flag.Value(), expected) << "stored " << stored;
    }
    flag.SetValue(true);
    EXPECT_EQ(Prefs().GetInt("Flag"), 1);
    flag.SetValue(false);
    // The fallback 9 would show if nothing had been stored, so a result of 0 proves a real write.
    EXPECT_EQ(Prefs().GetInt("Flag", 9), 0);

    Config::FirebaseIntValue count{"Count", 3};
    EXPECT_EQ(count.Value(), 3);
    count.SetValue(-8);
    EXPECT_EQ(Prefs().GetInt("Count"), -8);
    EXPECT_EQ(count.Value(), -8);

    Config::FirebaseFloatValue ratio{"Ratio", 0.25f};
    EXPECT_EQ(ratio.Value(), 0.25f);
    ratio.SetValue(1.5f);
    EXPECT_EQ(Prefs().GetFloat("Ratio"), 1.5f);

    Config::FirebaseStringValue label{"Label", "0.1"};
    EXPECT_EQ(label.Value(), "0.1");
    label.SetValue("B");
    EXPECT_EQ(Prefs().GetString("Label"), "B");
}

TEST_F(RemoteValueHolders, SetToDefaultValueStoresTheNewDefaultOnlyWhenAsked) {
    FirebaseRemoteConfigBase::FirebaseIntValue count{"Count", 3};
    // Without the second argument only the default inside the holder moves from 3 to 5; the store
    // has no key, so Value still gives the new default.
    count.SetToDefaultValue(5);
    EXPECT_EQ(count.Value(), 5);
    EXPECT_FALSE(Prefs().HasKey("Count"));
    count.SetToDefaultValue(6, true);
    EXPECT_EQ(Prefs().GetInt("Count"), 6);
    Prefs().SetInt("Count", 2);
    // The store holds 2 and the default becomes 9; reading gives 2.
    count.SetToDefaultValue(9);
    EXPECT_EQ(count.Value(), 2) << "a stored value wins over the default";
}

TEST_F(RemoteValueHolders, CoolDownPredicateIsTrueWhenEitherCoolDownIsNotPositive) {
    FirebaseRemoteConfig config;
    EXPECT_TRUE(config.IsInterstitialOrRewardVideoCoolDown()) << "both 0 by default";
    // With 30 and 0 the predicate stays true because of the zero. It turns false only once both
    // are above zero, as with 30 and 60, and a value of -1 makes it true again.
    config.RewardVideoCoolDown.SetValue(30);
    EXPECT_TRUE(config.IsInterstitialOrRewardVideoCoolDown());
    config.InterstitialCoolDown.SetValue(60);
    EXPECT_FALSE(config.IsInterstitialOrRewardVideoCoolDown());
    config.RewardVideoCoolDown.SetValue(-1);
    EXPECT_TRUE(config.IsInterstitialOrRewardVideoCoolDown());
}

TEST_F(RemoteValueHolders, AuthoredKeysAndDefaultsAreReadFromTheSceneDescription) {
    FirebaseRemoteConfig config;
    // A holder is described by its key and its default together, so a scene can rename a remote
    // value. With nothing stored under "Continues", Value gives the authored default 2.
    const engine::Json authored = engine::Json::parse(
        R"({"FlushDeviceConfig": "3", "MaxContinueAmount": {"Key": "Continues", "m_DefaultValue": 2}})");
    engine::Fields reader = engine::Fields::Reader(authored, "test", "");
    config.Describe(reader);
    EXPECT_EQ(config.FlushDeviceConfig, "3");
    EXPECT_EQ(config.MaxContinueAmount.Key, "Continues");
    EXPECT_EQ(config.MaxContinueAmount.Value(), 2);
    EXPECT_EQ(config.ConfigVersion.Key, "ConfigVersion") << "unnamed fields keep their construction values";
}
