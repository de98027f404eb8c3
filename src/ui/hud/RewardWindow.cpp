/*
 * Runs a gift window as a chain of callbacks. showGift swaps the scene's lighting, resets the
 * chest and starts two routines that make the two offer buttons usable; a watched video triggers
 * the chest's animation, and GiftOpenState turns the progress of that animation into PostOpenGift,
 * which brings out the coins and the claim button. The claim only changes the stored balance; the
 * handler of that change plays the flying coins and then calls hide. The steps share the routine
 * handles, the saved lighting and m_CoinHolder, and hide winds them up before it sets Closed.
 */
#include "ui/hud/RewardWindow.h"

#include <string>

#include "core/GameManagerBase.h"
#include "gameplay/GameManager.h"
#include "platform/animation/Animator.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Template.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Scene.h"
#include "platform/text/Text.h"
#include "platform/time/Time.h"
#include "platform/tween/TransformTweens.h"
#include "services/ads/AdsManager.h"
#include "state/StorageManager.h"
#include "ui/animators/AnimatorBase.h"
#include "ui/effects/GameObjectUtility.h"
#include "ui/hud/HudSettings.h"

namespace Project::UI {

DEFLECT_REGISTER_COMPONENT(RewardWindow);
DEFLECT_REGISTER_STATE_BEHAVIOUR(GiftOpenState);

using TessalySDKSlim::AdsManager;
using TessalySDKSlim::GameManager;
using TessalySDKSlim::StorageManager;
using TessalySDKSlim::GameManagerV1::GameManagerBase;
using Util::GameObjectUtility;

namespace {

// Switches the component's whole game object, not just the component. A null pointer is accepted,
// so callers can pass Get() of a reference that may be unset.
void setActive(engine::Component* component, bool active) {
    if (component) component->GetGameObject().SetActive(active);
}

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

void setInteractable(const engine::Ref<engine::Button>& button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}

/// A pop from a tenth of the size up to full size, in real time.
void popIn(engine::Transform& transform, float seconds) {
    // The tween's end value is also set directly, so full size is the resting scale; From then
    // starts the visible motion at 0.1.
    transform.SetLocalScale(engine::Math::k_One3);
    engine::Tweens::Scale(transform, engine::Math::k_One3, seconds)
        .From(engine::Vector3(RewardWindow::k_SmallScale))
        .SetUpdate(true);
}

}  // namespace

// Lists only the authored fields. The saved lighting, the coin holder and the routine handles are
// run-time state and stay out.
void RewardWindow::Describe(engine::Fields& f) {
    f("m_Root", m_Root)("m_UICamera", m_UICamera)("m_TempSkybox", m_TempSkybox)("m_TempFogColor", m_TempFogColor);
    f("m_TempFogDensity", m_TempFogDensity)("m_TempAmbientColor", m_TempAmbientColor);
    f("m_GiftOpeningRectRoot", m_GiftOpeningRectRoot)("m_LoseCoinRoot", m_LoseCoinRoot)("m_LoseCoinBtn", m_LoseCoinBtn);
    f("m_ClaimCoinRoot", m_ClaimCoinRoot)("m_ClaimCoinBtn", m_ClaimCoinBtn);
    f("m_GetCoinRoot", m_GetCoinRoot)("m_GetCoinBtn", m_GetCoinBtn);
    f("m_CoinsPrefabs", m_CoinsPrefabs)("m_CoinsTemplate", m_CoinsTemplate);
    f("m_CoinGiftRewardText", m_CoinGiftRewardText)("m_SummonPoint", m_SummonPoint)("m_CoinEndPoint", m_CoinEndPoint);
    f("m_CoinCountText", m_CoinCountText)("m_GiftViewRoot", m_GiftViewRoot)("m_Animator", m_Animator);
    f("m_RaysParticle", m_RaysParticle)("m_GiftMesh", m_GiftMesh);
}

void RewardWindow::Awake() {
    GameManagerBase::OnLevelLoaded.Subscribe(*this, [this] { onLevelLoaded(); });
    StorageManager::OnCoinStashChanged.Subscribe(*this, [this] { onCoinStashChanged(); });
    if (m_GiftMesh) {
        // Seeds the block with the material's own rim colour. colorChange reads its red, green and
        // blue back from this block and changes only the alpha, so without the seed the chest
        // would lose its authored tint.
        m_PropertyBlock.SetColor(engine::Material::k_RimColor,
                                 m_GiftMesh->GetMaterial().GetColor(engine::Material::k_RimColor));
        m_GiftMesh->SetPropertyBlock(m_PropertyBlock);
    }
}

void RewardWindow::OnDestroy() {
    GameManagerBase::OnLevelLoaded.Unsubscribe(*this);
    StorageManager::OnCoinStashChanged.Unsubscribe(*this);
}

// Inactive objects are searched too, because hide and onLevelLoaded switch this canvas off and
// showGift must find it again.
engine::Canvas* RewardWindow::windowCanvas() const {
    return GetGameObject().GetComponentInChildren<engine::Canvas>(/*includeInactive*/ true);
}

void RewardWindow::SetActive(bool i_True) {
    if (i_True)
        showGift();
    else
        hide();
}

void RewardWindow::onLevelLoaded() {
    // A reset while the window is open (a developer key) must not leave the window's lighting behind.
    restoreLighting();
    setActive(m_Root, false);
    setActive(m_UICamera.Get(), false);
    // Rebind puts the chest's animation back at its start, so an opened chest is closed again for
    // the next gift.
    if (m_Animator) m_Animator->Rebind();
    if (m_RaysParticle) m_RaysParticle->Stop();
    GameObjectUtility::RectTransformFade(m_GiftOpeningRectRoot.Get(), 0, 0);
    setActive(m_GiftOpeningRectRoot.Get(), false);
    setActive(windowCanvas(), false);
}

// ---- opening ----

void RewardWindow::saveLighting() {
    engine::RenderSettings& lighting = engine::RenderSettings::Active();
    m_Skybox = lighting.Sky;
    m_FogColor = lighting.FogColor;
    m_FogDensity = lighting.FogDensity;
    m_AmbientLightColor = lighting.AmbientColor;
    // From here until restoreLighting the scene shows the window's lighting. Saving again in that
    // state would store the window's values as the scene's own, hence the test of this flag in
    // showGift.
    m_LightingSaved = true;
    lighting.Sky = m_TempSkybox;
    lighting.FogColor = m_TempFogColor;
    lighting.FogDensity = m_TempFogDensity;
    lighting.AmbientColor = m_TempAmbientColor;
}

void RewardWindow::restoreLighting() {
    // Only what an opening saved: closing a window that never opened leaves the scene's lighting alone.
    if (!m_LightingSaved) return;
    // Cleared so that a repeated close does nothing and the next opening saves the lighting of its
    // own level.
    m_LightingSaved = false;
    engine::RenderSettings& lighting = engine::RenderSettings::Active();
    lighting.Sky = m_Skybox;
    lighting.FogColor = m_FogColor;
    lighting.FogDensity = m_FogDensity;
    lighting.AmbientColor = m_AmbientLightColor;
}

void RewardWindow::showGift() {
    Closed = false;
    OfferAccepted = false;
    // A second opening keeps the lighting saved by the first, so closing still restores the scene's own.
    if (!m_LightingSaved) saveLighting();
    // Fades the rim out for the closed chest, undoing the 0.8 alpha an earlier opening may have
    // left in the property block.
    startRimChange(k_ClosedRimAlpha);

    setActive(windowCanvas(), true);
    if (m_CoinCountText)
        m_CoinCountText->SetText(engine::Text::Format("{0}", {std::to_string(StorageManager::Instance()->CoinStash())}));
    setActive(m_Root, true);
    setActive(m_UICamera.Get(), true);
    setActive(m_GiftOpeningRectRoot.Get(), true);
    setActive(m_GiftViewRoot, true);
    // showReward switches the animator's object off when the chest gives way to the coins, so each
    // opening has to switch it back on.
    setActive(m_Animator.Get(), true);
    // A second opening in the same level (the developer key) starts from a closed chest too.
    if (m_Animator) m_Animator->Rebind();
    GameObjectUtility::RectTransformFade(m_GiftOpeningRectRoot.Get(), 1, k_FadeInSeconds);
    if (m_RaysParticle) m_RaysParticle->Play();

    if (m_GetCoinBtn) {
        m_GetCoinBtn->SetInteractable(false);
        // The press handlers are hooked on each opening because hide removes all listeners from
        // the three buttons.
        GameObjectUtility::OnPress(*m_GetCoinBtn, [this] { getGem(); });
    }
    setActive(m_ClaimCoinRoot.Get(), false);
    if (m_ClaimCoinBtn) {
        m_ClaimCoinBtn->SetInteractable(false);
        GameObjectUtility::OnPress(*m_ClaimCoinBtn, [this] { claimGem(); });
    }

    const float scaleIn = HudSettings::Hud().ScaleInSpeed;
    if (m_GetCoinRoot) {
        m_GetCoinRoot->GetGameObject().SetActive(true);
        m_GetCoinRoot->SetLocalScale(engine::Vector3(k_SmallScale));
        engine::Tweens::Scale(*m_GetCoinRoot, engine::Math::k_One3, scaleIn).SetUpdate(true);
    }
    if (m_LoseCoinRoot) {
        m_LoseCoinRoot->GetGameObject().SetActive(true);
        m_LoseCoinRoot->SetLocalScale(engine::Vector3(k_SmallScale));
    }
    if (m_LoseCoinBtn) {
        m_LoseCoinBtn->SetInteractable(false);
        GameObjectUtility::OnPress(*m_LoseCoinBtn, [this] { loseGem(); });
    }

    // The old run is stopped first, so a second opening without a close doesn't leave two routines
    // changing the same button.
    StopRoutine(c_ShowGetIt);
    c_ShowGetIt = StartRoutine(showGetIt());
    StopRoutine(c_ShowLoseIt);
    c_ShowLoseIt = StartRoutine(showLoseIt());
    setActive(m_CoinGiftRewardText.Get(), false);
}

// Keeps the offer visible at half alpha but inert while it waits. The wait has no time limit; it
// ends when an offer is available or when hide stops the routine. The pulse starts only then, so
// it marks a button that can really be pressed.
engine::Routine RewardWindow::showGetIt() {
    setActive(m_GetCoinRoot.Get(), true);
    setInteractable(m_GetCoinBtn, false);
    GameObjectUtility::RectTransformFade(m_GetCoinRoot.Get(), k_DimmedAlpha, 0);
    co_await engine::WaitUntil([] { return AdsManager::Instance()->IsRewardOfferAvailable(); });
    if (m_GetCoinRoot)
        if (auto* pulse = m_GetCoinRoot->GetGameObject().GetComponent<TessalySDKSlim::Scaler>()) pulse->StartAnimation();
    setInteractable(m_GetCoinBtn, true);
    GameObjectUtility::RectTransformFade(m_GetCoinRoot.Get(), 1, k_ArmSeconds);
}

// Makes the way out appear late. The root is active but at alpha 0 during the delay, so the button
// is also made non-interactable; otherwise an unseen button could be pressed.
engine::Routine RewardWindow::showLoseIt() {
    if (m_LoseCoinBtn)
        if (auto* label = m_LoseCoinBtn->GetGameObject().GetComponentInChildren<engine::UIText>(true))
            label->SetText(k_LoseText);
    if (m_LoseCoinRoot) {
        m_LoseCoinRoot->SetLocalScale(engine::Math::k_One3);
        m_LoseCoinRoot->GetGameObject().SetActive(true);
    }
    setInteractable(m_LoseCoinBtn, false);
    GameObjectUtility::RectTransformFade(m_LoseCoinRoot.Get(), 0, 0);
    co_await engine::WaitForSeconds(HudSettings::Hud().NoThanksBtnDelay);
    setInteractable(m_LoseCoinBtn, true);
    GameObjectUtility::RectTransformFade(m_LoseCoinRoot.Get(), 1, k_FadeInSeconds);
}

// ---- the chest ----

void RewardWindow::startRimChange(float alpha) {
    // Only one rim change may run at a time, since two would write opposite alphas into the same
    // property block.
    StopRoutine(c_ColorChange);
    c_ColorChange = StartRoutine(colorChange(alpha));
}

// Eases towards the target by a share of the remaining gap each frame, so the change is fast at
// first and then slows. With a frame time of 0.02 s the share is 5 * 0.02 = 0.1: going from alpha
// 0 to 0.8 gives 0.08, then 0.152. The loop ends by time, not on arrival, so the last alpha is
// near the target rather than exactly on it.
engine::Routine RewardWindow::colorChange(float alpha) {
    engine::Color current = m_PropertyBlock.GetColor(engine::Material::k_RimColor);
    const engine::Color target{current.r, current.g, current.b, alpha};
    const double start = engine::Time::TimeSinceStart();
    while (engine::Time::TimeSinceStart() - start < k_RimSeconds) {
        current = engine::Color::Lerp(current, target, k_RimRate * engine::Time::DeltaTime());
        m_PropertyBlock.SetColor(engine::Material::k_RimColor, current);
        if (m_GiftMesh) m_GiftMesh->SetPropertyBlock(m_PropertyBlock);
        co_await engine::WaitForEndOfFrame();
    }
}

// The offer is hidden as soon as it is taken, before the result is known, so it can't be pressed
// twice. Only the success path opens the chest; the other path brings back just the way out, so
// the video isn't offered again in this opening.
void RewardWindow::getGem() {
    setInteractable(m_GetCoinBtn, false);
    GameObjectUtility::RectTransformFade(m_GetCoinRoot.Get(), 0, 0);
    setActive(m_GetCoinRoot.Get(), false);
    auto opened = [this] {
        OfferAccepted = true;
        GameObjectUtility::RectTransformFade(m_LoseCoinRoot.Get(), 0, 0);
        setActive(m_LoseCoinRoot.Get(), false);
        tapToOpen();
    };
    // Without the video the player can still leave.
    auto declined = [this] {
        setActive(m_LoseCoinRoot.Get(), true);
        GameObjectUtility::RectTransformFade(m_LoseCoinRoot.Get(), 1, k_ArmSeconds);
    };
    GameManager::Instance()->WatchAdReward(opened, declined, TessalySDKSlim::AdPlacements::k_GetCoinRewardVideo);
}

// Only starts the animation. The reward follows later, when GiftOpenState sees the opening state
// pass 0.9 of its length.
void RewardWindow::tapToOpen() {
    if (m_Animator) m_Animator->SetTrigger(k_OpenTrigger);
    startRimChange(k_OpenRimAlpha);
}

void RewardWindow::PostOpenGift() { showReward(); }

void RewardWindow::showReward() {
    setActive(m_Animator.Get(), false);

    if (m_CoinsPrefabs && m_CoinsTemplate) {
        engine::Transform& placeholder = m_CoinsPrefabs->GetTransform();
        engine::GameObject& coins = engine::Instantiate(*m_CoinsTemplate.Target, placeholder.Position(),
                                                        placeholder.Rotation(), placeholder.Parent());
        coins.SetActive(true);
        // Must be set before the routine starts, as coinsPhysics finds the coin bodies through it;
        // hide uses it to destroy them.
        m_CoinHolder = &coins;
        StopRoutine(c_CoinsCoroutine);
        c_CoinsCoroutine = StartRoutine(coinsPhysics());
    }

    if (m_CoinGiftRewardText) {
        m_CoinGiftRewardText->GetGameObject().SetActive(true);
        m_CoinGiftRewardText->SetText(engine::Text::Format(
            "+{0} <sprite name=coin_icon>", {std::to_string(HudSettings::GamePlay().BaseCoinGiftReward)}));
        popIn(m_CoinGiftRewardText->GetTransform(), k_PopSeconds);
    }

    // showGift left this root hidden and its button inert, so the claim becomes possible only once
    // the chest has opened.
    setActive(m_ClaimCoinRoot.Get(), true);
    setInteractable(m_ClaimCoinBtn, true);
    if (m_ClaimCoinRoot) popIn(*m_ClaimCoinRoot, k_PopSeconds);
    GameObjectUtility::RectTransformFade(m_ClaimCoinRoot.Get(), 1, k_ArmSeconds);
}

// Throws the coins once, then pulls them down by hand on each physics step. The loop has no end of
// its own; hide stops it through c_CoinsCoroutine. The bodies are looked up again on each pass
// rather than kept, and a missing holder gives an empty list, so no pointer is held across a wait.
engine::Routine RewardWindow::coinsPhysics() {
    auto bodies = [this] {
        return m_CoinHolder ? m_CoinHolder->GetComponentsInChildren<engine::Rigidbody>() : std::vector<engine::Rigidbody*>{};
    };
    for (engine::Rigidbody* body : bodies()) {
        body->SetKinematic(false);
        body->SetUseGravity(true);
        body->AddExplosionForce(k_CoinBurstForce, body->GetTransform().Position(), k_CoinBurstRadius,
                                k_CoinBurstUpwards, engine::ForceMode::Impulse);
    }
    while (true) {
        for (engine::Rigidbody* body : bodies()) {
            // World gravity is switched off so that it doesn't add to the private pull. At 40
            // units per second squared, half a second of falling adds about 20 units per second.
            body->SetUseGravity(false);
            body->AddForce({0, -k_CoinGravity, 0}, engine::ForceMode::Acceleration);
        }
        co_await engine::WaitForFixedStep();
    }
}

// ---- the three buttons ----

void RewardWindow::claimGem() {
    GameObjectUtility::RectTransformFade(m_ClaimCoinRoot.Get(), k_DimmedAlpha, HudSettings::Hud().FadingOutSpeed);
    // Blocks a second tap while the coins fly, which would pay the reward again.
    setInteractable(m_ClaimCoinBtn, false);
    StorageManager* storage = StorageManager::Instance();
    // Read before the payment, so the count-up has the old balance to start from: with 100 coins
    // and a reward of 50 the label rolls from 100 to 150.
    m_CurrentCoinStash = storage->CoinStash();
    storage->AddToCoinStash(HudSettings::GamePlay().BaseCoinGiftReward);
}

void RewardWindow::onCoinStashChanged() {
    // The event comes for balance changes made elsewhere too; with the window hidden they must not
    // start the coins or the closing.
    if (!m_Root || !m_Root->ActiveInHierarchy()) return;
    // The callback runs after the flight, when the window may already be destroyed, so it holds a
    // reference it can test instead of a bare this.
    const engine::Ref<RewardWindow> self(this);
    if (m_SummonPoint && m_CoinEndPoint)
        GameObjectUtility::AnimateCoins(
            *m_SummonPoint, *m_CoinEndPoint,
            [self] {
                if (self) self->hide();
            },
            k_FlyingCoins);
    StopRoutine(C_CoinAnimation);
    C_CoinAnimation = StartRoutine(
        GameObjectUtility::AnimateCoinCount(m_CoinCountText, m_CurrentCoinStash, StorageManager::Instance()->CoinStash()));
}

// Leaves without touching the balance; hide sets Closed, which lets the level sequence go on.
void RewardWindow::loseGem() {
    hide();
    setInteractable(m_LoseCoinBtn, false);
}

// ---- closing ----

void RewardWindow::hide() {
    for (const engine::Ref<engine::Button>& button : {m_GetCoinBtn, m_LoseCoinBtn, m_ClaimCoinBtn})
        if (button) button->OnClick().RemoveAllListeners();
    // Goes through pointers so that StopRoutine acts on the member handles themselves, not on
    // copies. The coin loop and the wait for an offer could otherwise outlive the window's
    // closing.
    for (engine::RoutineHandle* routine : {&c_ColorChange, &c_ShowLoseIt, &c_ShowGetIt, &c_CoinsCoroutine, &C_CoinAnimation})
        StopRoutine(*routine);
    restoreLighting();
    setActive(m_Root, false);
    setActive(m_UICamera.Get(), false);
    setActive(windowCanvas(), false);
    setActive(m_GiftOpeningRectRoot.Get(), false);
    if (m_CoinHolder) GetGameObject().GetScene().Destroy(*m_CoinHolder);
    // Set last, when the lighting is restored and the window hidden, because the waiting sequence
    // takes it as leave to load the next level.
    Closed = true;
}

// ---- GiftOpenState ----

void GiftOpenState::OnStateEnter(engine::Animator&) { activate = false; }

// Fires once per visit: for updates at 0.88, 0.93 and 0.97 only the second calls PostOpenGift. The
// flag is set before the call, so the state counts as handled while the window reacts.
void GiftOpenState::OnStateUpdate(engine::Animator& animator, float normalisedTime) {
    if (normalisedTime <= k_OpenedAt || activate) return;
    activate = true;
    if (auto* window = animator.GetGameObject().GetComponentInParent<RewardWindow>()) window->PostOpenGift();
}

}  // namespace Project::UI
