/*
 * Shows a rating dialog on configured levels and handles its three answers. Each answer is logged
 * and reported to analytics, then the dialog closes; "Yes" also opens the store page. Whether it
 * is showing is read from the active state of CanvasRoot, with no separate flag.
 */
#include "ui/rateus/RateUsPopUp.h"

#include <algorithm>
#include <string>

#include "core/Managers.h"
#include "core/Utils.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "services/analytics/AnalyticsManager.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(RateUsPopUp);

void RateUsPopUp::Describe(engine::Fields& f) {
    f("ButtonLater", ButtonLater)("ButtonNo", ButtonNo)("ButtonYes", ButtonYes)("CanvasRoot", CanvasRoot);
}

ePopupMode RateUsPopUp::RateUsPopupMode() const { return GameSettings::Instance()->RateUs.RateUsPopupMode; }
const std::vector<int>& RateUsPopUp::RateUsLevels() const { return GameSettings::Instance()->RateUs.RateUsLevels; }
bool RateUsPopUp::IsRateUsEnabled() const { return GameSettings::Instance()->RateUs.IsRateUsEnabled(); }
bool RateUsPopUp::IsShowing() const { return CanvasRoot && CanvasRoot->GetGameObject().ActiveSelf(); }

void RateUsPopUp::TryShowRateUsOnSpecificLevel(int i_LevelId, ePopupMode i_PopupMode) {
    // The caller names the moment it calls from, and only the one chosen in the settings passes.
    if (!IsRateUsEnabled() || i_PopupMode != RateUsPopupMode()) return;
    const std::vector<int>& levels = RateUsLevels();
    if (std::find(levels.begin(), levels.end(), i_LevelId) == levels.end()) return;
    engine::Log::Info("RateUsPopUp: Showing rate us dialog on level: " + std::to_string(i_LevelId));
    ShowRateUs();
}

// Makes none of the checks above, so a direct call shows the dialog on any level.
void RateUsPopUp::ShowRateUs() {
    if (CanvasRoot) CanvasRoot->GetGameObject().SetActive(true);
}

void RateUsPopUp::ButtonYesOnClick() {
    report("Yes");
    const GeneralEditor& general = GameSettings::Instance()->General;
    Utils::OpenUrlStore(general.GooglePlayId, general.AppStoreId);
    close();
}

void RateUsPopUp::ButtonNoOnClick() {
    report("No");
    close();
}

void RateUsPopUp::ButtonLaterOnClick() {
    report("Later");
    close();
}

void RateUsPopUp::report(std::string_view i_Answer) {
    engine::Log::Info("RateUsPopUp: Player clicked on " + std::string(i_Answer));
    // Analytics is optional; without it the answer is still logged.
    if (AnalyticsManager* analytics = Managers::Instance()->Analytics.Get()) analytics->LogRateUsEvent(i_Answer);
}

void RateUsPopUp::close() {
    if (CanvasRoot) CanvasRoot->GetGameObject().SetActive(false);
}

void RateUsPopUp::OnEnable() {
    // Keeps the id of each listener it adds, so OnDisable can remove exactly these and leave other
    // listeners on the buttons alone.
    const auto listen = [this](const engine::Ref<engine::Button>& button, void (RateUsPopUp::*onClick)()) {
        if (button) m_Listeners.push_back({button, button->OnClick().AddListener([this, onClick] { (this->*onClick)(); })});
    };
    listen(ButtonYes, &RateUsPopUp::ButtonYesOnClick);
    listen(ButtonNo, &RateUsPopUp::ButtonNoOnClick);
    listen(ButtonLater, &RateUsPopUp::ButtonLaterOnClick);
}

void RateUsPopUp::OnDisable() {
    for (const Listener& listener : m_Listeners)
        if (listener.Button) listener.Button->OnClick().RemoveListener(listener.Id);
    // Emptied so the next OnEnable starts afresh and old ids aren't removed twice.
    m_Listeners.clear();
}

}  // namespace TessalySDKSlim
