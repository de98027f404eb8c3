#pragma once
// AdsDebugButtons: the hidden debug panel of the ad mediation test suite. A hidden control in the scene calls
// ShowTestSuite; after ClickCounterDefault calls (or at once with the construction values) the panel shows. On a
// device the remote switch IsTestSuiteEnabled must be on.
#include "platform/assets/Fields.h"
#include "platform/scene/Component.h"

namespace TessalySDKSlim {

class AdsDebugButtons : public engine::Component {
    DEFLECT_COMPONENT(AdsDebugButtons)
public:
    /// Hides the panel (outside an authoring tool) and starts the count.
    void Awake() override;
    void Describe(engine::Fields& f) override;

    void ShowTestSuite();
    // The panel's buttons; no ad network is integrated, so they do nothing.
    void ShowMediationDebugPanel() {}
    void TestShowBanner() {}
    void TestFailBanner() {}
    void TestHideBanner() {}
    void TestDestroyBanner() {}
    void TestLoadInterstitial() {}
    void TestShowInterstitial() {}
    void TestFailInterstitial() {}
    void TestShowRewardVideo() {}
    void TestFailShowRewardVideo() {}

    /// Calls still needed before the panel shows.
    int ClickCounter = 5;
    /// The count each reveal starts again from; -1 takes ClickCounter at the first call.
    int ClickCounterDefault = -1;
};

}  // namespace TessalySDKSlim
