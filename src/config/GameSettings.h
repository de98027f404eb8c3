#pragma once
// GameSettings: the services settings asset (assets/GameSettings.json). Only its run-time sections
// are here: General (the log switch, the store and attribution ids, the rewarded-offer switch), Analytics (the custom
// dimension lists) and RateUs (when the rate-us popup is offered). The authoring tooling's pages
// are not part of the game. Construction values are the defaults when the file leaves a value out.
#include <string>
#include <vector>

#include "core/SingletonConfigAsset.h"
#include "platform/assets/Fields.h"

namespace TessalySDKSlim {

/// The moment at which the rate-us popup may be offered.
enum class ePopupMode : int { LevelLoad = 1, LevelComplete = 2 };

struct GeneralEditor {
    /// All log output on or off, switched when the manager registry starts.
    bool IsDebugEnabled = false;
    /// AppsFlyer developer key; empty disables AppsFlyer.
    std::string AppsFlyerId;
    /// iOS application id.
    std::string AppStoreId;
    /// Android application id.
    std::string GooglePlayId;
    /// Off: no rewarded offer (continue, coin multiplier, gift) is ever armed, whatever the ads report.
    bool RewardOffersEnabled = true;
    void Describe(engine::Fields& f);
};

struct AnalyticsEditor {
    std::vector<std::string> GameAnalyticsCustomDimensions01{"ConfigVersion_0.1", "ConfigVersion_0.1.0",
                                                             "ConfigVersion_0.2", "ConfigVersion_0.2.0",
                                                             "ConfigVersion_0.3", "ConfigVersion_0.3.0"};
    std::vector<std::string> GameAnalyticsCustomDimensions02{"LevelComplete_1", "LevelComplete_2", "LevelComplete_3",
                                                             "LevelComplete_4", "LevelComplete_5", "LevelComplete_10"};
    std::vector<std::string> GameAnalyticsCustomDimensions03;
    void Describe(engine::Fields& f);
};

struct RateUsEditor {
    /// Level numbers (as analytics reports them) on which the popup is offered.
    std::vector<int> RateUsLevels{6, 15, 25};
    ePopupMode RateUsPopupMode = ePopupMode::LevelComplete;
    /// The remote value "IsRateUsEnabled" of the remote settings; false without them.
    bool IsRateUsEnabled() const;
    void SetIsRateUsEnabled(bool value);
    void Describe(engine::Fields& f);
};

class GameSettings final : public SingletonConfigAsset<GameSettings> {
    DEFLECT_CONFIG_ASSET(GameSettings)
public:
    GeneralEditor General;
    AnalyticsEditor Analytics;
    RateUsEditor RateUs;

    void Describe(engine::Fields& f) override;
};

}  // namespace TessalySDKSlim

template <>
inline const std::vector<std::pair<TessalySDKSlim::ePopupMode, std::string_view>>
    engine::EnumNames<TessalySDKSlim::ePopupMode>{{TessalySDKSlim::ePopupMode::LevelLoad, "LevelLoad"},
                                                  {TessalySDKSlim::ePopupMode::LevelComplete, "LevelComplete"}};
