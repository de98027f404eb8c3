#pragma once
// PregameHUD: the top bar of the game screen. A page of level bullets with the current and next
// level numbers, and the coin balance with a rolling counter, over a full-screen backdrop.
//
// Follows the level: a load rebuilds the map, shows the balance and fades the whole HUD in (the
// backdrop catching touches); play fades the backdrop out (the bar stays); the end of a level fades
// everything out; a continue brings the map and balance back without rebuilding. A balance change
// rolls the label while the HUD is active in the hierarchy (even faded out); while inactive the
// change is ignored and the next load shows the new balance.
//
// Scene fields: m_WorldMapRoot, m_HorizontalGroup (the bullets are its children), m_CurrentLevel,
// m_NextLevel, m_BulletPrefab (template with a LevelBullet), m_CoinStashRoot, m_CoinCount.
// The backdrop is the first image of the HUD's sub-tree, inactive ones included.
#include <string_view>

#include "platform/assets/Fields.h"
#include "platform/routines/Routine.h"
#include "platform/ui/UI.h"

namespace Project::UI {

class PregameHUD final : public engine::Component {
    DEFLECT_COMPONENT(PregameHUD)
public:
    /// The balance label's text before the number: the coin icon and a space.
    static constexpr std::string_view k_CoinPrefix = "<sprite name=\"coin_icon\"> ";
    /// Game seconds the backdrop takes to fade away when play starts.
    static constexpr float k_BackdropFadeSeconds = 0.25f;

    /// Once, from the HUD manager: activates the HUD, hooks the level and balance events and shows the backdrop.
    void Subscribe();

    /// The balance the label shows, or is counting towards.
    int CurrentCoins() const { return m_CurrentCoins; }
    engine::UIText* CoinCount() const { return m_CoinCount.Get(); }
    engine::RectTransform* CoinStashRoot() const { return m_CoinStashRoot.Get(); }
    engine::RectTransform* HorizontalGroup() const { return m_HorizontalGroup.Get(); }
    engine::UIImage* Background() const { return m_Background.Get(); }

    void OnDestroy() override;
    void Describe(engine::Fields& f) override;

private:
    void onLevelLoaded();
    void onLevelStarted();
    void onLevelFinished();
    void onLevelContinue();
    void onCoinStashChanged();
    void refreshCoinStash();
    void refreshWorldMap();
    void clearBullets();

    engine::Ref<engine::RectTransform> m_WorldMapRoot;
    engine::Ref<engine::RectTransform> m_HorizontalGroup;
    engine::Ref<engine::UIText> m_CurrentLevel;
    engine::Ref<engine::UIText> m_NextLevel;
    engine::TemplateRef m_BulletPrefab;
    engine::Ref<engine::RectTransform> m_CoinStashRoot;
    engine::Ref<engine::UIText> m_CoinCount;
    engine::Ref<engine::UIImage> m_Background;
    engine::Ref<engine::RectTransform> m_Root;
    int m_CurrentCoins = 0;
    engine::RoutineHandle C_CoinAnimation;
};

}  // namespace Project::UI
