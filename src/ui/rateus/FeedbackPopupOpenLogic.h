#pragma once
// The rule of a feedback prompt: open on the authored levels, at most once per level number in a row.
//
// FeedbackPopupOpenBasicLogic (a configuration asset) answers ShouldOpen() true when the stored
// current level (not shifted) is one of OpenOnLevels and differs from the last level it answered
// true for, which it keeps in the preference store.
#include <vector>

#include "platform/assets/ConfigAsset.h"

namespace TessalySDKSlim {

class FeedbackPopupOpenLogicBase : public engine::ConfigAsset {
public:
    virtual bool ShouldOpen() = 0;
};

class FeedbackPopupOpenBasicLogic final : public FeedbackPopupOpenLogicBase {
    DEFLECT_CONFIG_ASSET(FeedbackPopupOpenBasicLogic)
public:
    std::vector<int> OpenOnLevels;

    bool ShouldOpen() override;
    void Describe(engine::Fields& f) override;

private:
    /// The level last answered true for, persisted; 0 before any.
    static int m_LastLevelShown();
    static void setLastLevelShown(int i_Level);
};

}  // namespace TessalySDKSlim
