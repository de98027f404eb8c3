#pragma once
// IngameHUD: what play shows over the level. The restart button, a bonus banner with a
// tap-to-shoot prompt on bonus levels, and short-lived text pop-ups (the praise on a win).
//
// On load the button is dead and everything hidden; on start the restart group fades in (and on a
// bonus level the banner and prompt appear); a continue brings the restart group back without the
// banner; the end of a level fades the restart group out. Fades are sub-tree fades on real time.
//
// Pop-ups are copies of the info pop-up template: m_InfoGraphicPrefab is an inactive instance of it
// placed where pop-ups appear, and each copy is made from m_InfoGraphicTemplate (the same asset)
// under that instance's parent, at its anchored position. Copies carry their own motion and fade
// (animators playing on enable) and are destroyed 5 seconds after they appear.
#include <string>

#include "platform/assets/Fields.h"
#include "platform/ui/UI.h"

namespace Project::UI {

class IngameHUD final : public engine::Component {
    DEFLECT_COMPONENT(IngameHUD)
public:
    /// Seconds a pop-up copy lives.
    static constexpr float k_PopupLifetime = 5;

    /// Once, from the HUD manager: activates the HUD, hooks the level events and wires the restart button.
    void Subscribe();
    /// Shows `i_Text` in a new pop-up; returns the copy (nullptr when the template is missing).
    engine::GameObject* CreateInfoPopup(const std::string& i_Text);

    engine::Button* RestartBtn() const { return m_RestartBtn.Get(); }
    engine::RectTransform* RestartRoot() const { return m_RestartRoot.Get(); }
    engine::RectTransform* BonusGraphicRoot() const { return m_BonusGraphicRoot.Get(); }
    engine::RectTransform* TapToShoot() const { return m_TapToShoot.Get(); }

    void OnDestroy() override;
    void Describe(engine::Fields& f) override;

private:
    void onLevelLoaded();
    void onLevelStarted();
    void onLevelContinue();
    void onLevelFinished();
    void restartLevel();
    void showRestart(bool i_Live, float i_Alpha, float i_Duration);
    void showBonus(bool i_Shown);
    static bool isBonusLevel();

    engine::Ref<engine::RectTransform> m_SettingsRoot;
    engine::Ref<engine::RectTransform> m_RestartRoot;
    engine::Ref<engine::Button> m_RestartBtn;
    engine::Ref<engine::RectTransform> m_InfoGraphicPrefab;
    engine::TemplateRef m_InfoGraphicTemplate;
    engine::Ref<engine::RectTransform> m_BonusGraphicRoot;
    engine::Ref<engine::RectTransform> m_TapToShoot;
};

}  // namespace Project::UI
