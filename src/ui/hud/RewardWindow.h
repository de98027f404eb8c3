#pragma once
// RewardWindow: the gift chest window that interrupts the level sequence after every
// GamePlay.NLevelForGifts-th level. GameManager::ShowRewardWindow opens it (SetActive(true)) and the
// post-level sequence waits for Closed before it loads the next level.
//
// Opening swaps the scene's lighting (sky, fog colour and density, ambient) for the window's own,
// shows the chest in its own 3D root under its own camera, with light rays, and offers:
// - "get": dimmed and inert until a rewarded offer is available (AdsManager::IsRewardOfferAvailable);
//   then it pulses, and a tap plays the video (placement "GetCoinRewardVideo") and opens the chest;
// - "LOSE IT": revealed after HUD.NoThanksBtnDelay of game time; closes the window, paying nothing.
// The chest's animator plays "Open"; GiftOpenState on that state calls PostOpenGift near its end, and
// the chest gives way to a burst of physics coins, the "+N" label and the claim button. The claim pays
// GamePlay.BaseCoinGiftReward; the balance change flies 20 coins to the balance, counts it up, and
// 2 real seconds later the window closes. Closing restores exactly the lighting saved on opening.
// Every level load puts the window back in its hidden state.
//
// The physics coins are made from the template m_CoinsTemplate, under m_CoinsPrefabs's parent and at
// its world position (m_CoinsPrefabs is an inactive placeholder inside the chest); while they live
// they fall under a private gravity of k_CoinGravity instead of the world's.
#include "platform/animation/StateBehaviour.h"
#include "platform/assets/Fields.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderSettings.h"
#include "platform/routines/Routine.h"
#include "platform/ui/UI.h"

namespace engine {
class Animator;
}

namespace Project::UI {

class RewardWindow final : public engine::Component {
    DEFLECT_COMPONENT(RewardWindow)
public:
    static constexpr const char* k_OpenTrigger = "Open";
    static constexpr const char* k_LoseText = "LOSE IT";
    static constexpr int k_FlyingCoins = 20;
    static constexpr float k_DimmedAlpha = 0.5f;
    static constexpr float k_SmallScale = 0.1f;
    static constexpr float k_FadeInSeconds = 0.35f;
    static constexpr float k_ArmSeconds = 0.25f;
    static constexpr float k_PopSeconds = 0.45f;
    static constexpr float k_RimSeconds = 0.45f;
    static constexpr float k_RimRate = 5.0f;
    static constexpr float k_ClosedRimAlpha = 0.0f;
    static constexpr float k_OpenRimAlpha = 0.8f;
    static constexpr float k_CoinBurstForce = 30.0f;
    static constexpr float k_CoinBurstRadius = 10.0f;
    static constexpr float k_CoinBurstUpwards = 1.0f;
    /// Downward acceleration of the burst coins, scene units per second squared.
    static constexpr float k_CoinGravity = 40.0f;

    /// Set when the window has closed; the post-level sequence waits for it.
    bool Closed = false;
    /// The player took the video offer.
    bool OfferAccepted = false;

    /// true: opens the window; false: closes it.
    void SetActive(bool i_True);
    /// Called by GiftOpenState when the chest's opening is nearly done: the coins and the claim.
    void PostOpenGift();

    void Awake() override;
    void OnDestroy() override;
    void Describe(engine::Fields& f) override;

private:
    void onLevelLoaded();
    void onCoinStashChanged();
    void showGift();
    void hide();
    void showReward();
    void getGem();
    void loseGem();
    void claimGem();
    void tapToOpen();
    void saveLighting();
    void restoreLighting();
    engine::Canvas* windowCanvas() const;
    engine::Routine colorChange(float alpha);
    engine::Routine showGetIt();
    engine::Routine showLoseIt();
    engine::Routine coinsPhysics();
    void startRimChange(float alpha);

    // Authored.
    engine::Ref<engine::GameObject> m_Root;
    engine::Ref<engine::Camera> m_UICamera;
    engine::SkyGradient m_TempSkybox;
    engine::Color m_TempFogColor{1, 1, 1, 1};
    float m_TempFogDensity = 0;
    engine::Color m_TempAmbientColor{1, 1, 1, 1};
    engine::Ref<engine::RectTransform> m_GiftOpeningRectRoot;
    engine::Ref<engine::RectTransform> m_LoseCoinRoot;
    engine::Ref<engine::Button> m_LoseCoinBtn;
    engine::Ref<engine::RectTransform> m_ClaimCoinRoot;
    engine::Ref<engine::Button> m_ClaimCoinBtn;
    engine::Ref<engine::RectTransform> m_GetCoinRoot;
    engine::Ref<engine::Button> m_GetCoinBtn;
    engine::Ref<engine::GameObject> m_CoinsPrefabs;
    engine::TemplateRef m_CoinsTemplate;
    engine::Ref<engine::UIText> m_CoinGiftRewardText;
    engine::Ref<engine::RectTransform> m_SummonPoint;
    engine::Ref<engine::RectTransform> m_CoinEndPoint;
    engine::Ref<engine::UIText> m_CoinCountText;
    engine::Ref<engine::GameObject> m_GiftViewRoot;
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<engine::ParticleEffect> m_RaysParticle;
    engine::Ref<engine::MeshRenderer> m_GiftMesh;

    // Run time.
    engine::MaterialPropertyBlock m_PropertyBlock;
    engine::SkyGradient m_Skybox;
    engine::Color m_FogColor{1, 1, 1, 1};
    float m_FogDensity = 0;
    engine::Color m_AmbientLightColor{1, 1, 1, 1};
    engine::Ref<engine::GameObject> m_CoinHolder;
    bool m_LightingSaved = false;
    int m_CurrentCoinStash = 0;
    engine::RoutineHandle c_ColorChange;
    engine::RoutineHandle c_ShowGetIt;
    engine::RoutineHandle c_ShowLoseIt;
    engine::RoutineHandle c_CoinsCoroutine;
    engine::RoutineHandle C_CoinAnimation;
};

/// On the chest's opening state: once per visit, on the first update past normalised time 0.9, tells
/// the RewardWindow above the animated object that the chest is open.
class GiftOpenState final : public engine::StateBehaviour {
    DEFLECT_STATE_BEHAVIOUR(GiftOpenState)
public:
    static constexpr float k_OpenedAt = 0.9f;
    /// The reward was triggered for the current visit of the state.
    bool activate = false;

    void OnStateEnter(engine::Animator& animator) override;
    void OnStateUpdate(engine::Animator& animator, float normalisedTime) override;
};

}  // namespace Project::UI
