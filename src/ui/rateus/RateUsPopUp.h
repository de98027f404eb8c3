#pragma once
// RateUsPopUp: the overlay that asks the player to rate the game (Yes, No, Later), reached as
// Managers::Instance()->InteractionManager->RateUsPopup. Analytics asks it after every level load
// and every level completion.
//
// Offer rule: shown when the remote switch IsRateUsEnabled is on, the moment is GameSettings
// RateUs.RateUsPopupMode and the reported level is one of RateUs.RateUsLevels, tested in that order.
// Nothing is stored: a listed level reached again at that moment offers it again.
//
// Each answer writes its log line and reports "RateUs" with "Yes", "No" or "Later" to analytics;
// Yes also opens the game's store page (GameSettings General.GooglePlayId); then the popup closes.
//
// Scene fields: ButtonYes, ButtonNo, ButtonLater, CanvasRoot (the overlay's canvas, active exactly
// while the popup shows). Put the component on an object that stays active: its click handlers are
// on the buttons while it is enabled. Without CanvasRoot it logs the offer but shows nothing.
#include <vector>

#include "config/GameSettings.h"
#include "platform/scene/Component.h"
#include "platform/ui/UI.h"

namespace TessalySDKSlim {

class RateUsPopUp final : public engine::Component {
    DEFLECT_COMPONENT(RateUsPopUp)
public:
    engine::Ref<engine::Button> ButtonLater;
    engine::Ref<engine::Button> ButtonNo;
    engine::Ref<engine::Button> ButtonYes;
    engine::Ref<engine::Canvas> CanvasRoot;

    ePopupMode RateUsPopupMode() const;
    const std::vector<int>& RateUsLevels() const;
    bool IsRateUsEnabled() const;
    /// The overlay is up.
    bool IsShowing() const;

    /// Shows the popup on `i_LevelId` (as analytics reports it) when the offer rule holds.
    void TryShowRateUsOnSpecificLevel(int i_LevelId, ePopupMode i_PopupMode);
    void ShowRateUs();
    void ButtonYesOnClick();
    void ButtonNoOnClick();
    void ButtonLaterOnClick();

    void OnEnable() override;
    void OnDisable() override;
    void Describe(engine::Fields& f) override;

private:
    /// Logs the answer and reports it to analytics.
    void report(std::string_view i_Answer);
    void close();

    struct Listener {
        engine::Ref<engine::Button> Button;
        std::uint64_t Id = 0;
    };
    std::vector<Listener> m_Listeners;
};

}  // namespace TessalySDKSlim
