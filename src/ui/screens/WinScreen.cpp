/*
 * Runs the win screen from opening to leaving. OnEnable works out the base reward and the
 * multiplier and keeps them in m_TotalCoins and m_AwardMultiplier, from which OnTapToNext and the
 * paid callback of ClaimBonus later take their sums. Neither payment closes the screen itself: it
 * adds to the coin stash, and the change comes back through onCoinStashChanged, where the coin
 * burst ends by closing the screen and calling GoNext. Both paths therefore set m_ViewedAds before
 * the stash is written, since the burst's callback reads it.
 */
#include "ui/screens/WinScreen.h"

#include <string>

#include "gameplay/BonusGoal.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelController.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/math/Saturating.h"
#include "platform/text/Text.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/UITweens.h"
#include "state/StorageManager.h"
#include "ui/animators/AnimatorBase.h"
#include "ui/effects/GameObjectUtility.h"
#include "ui/hud/HudSettings.h"
#include "ui/screens/RewardOfferArming.h"

namespace Project::UI {

DEFLECT_REGISTER_COMPONENT(Screen_Win);

using TessalySDKSlim::GameManager;
using TessalySDKSlim::Scaler;
using TessalySDKSlim::StorageManager;
using Util::GameObjectUtility;

namespace {
const std::string k_CoinSprite = "<sprite name=\"coin_icon\">";

/// Hides the prompt on the next tween update. Direct on the label, so it also works from the disable
/// callback, when the label is no longer active in the hierarchy.
void hidePrompt(engine::UIText* label) {
    if (label) engine::Tweens::Fade(*label, 0.0f, 0).SetUpdate(true);
}
}  // namespace

void Screen_Win::Describe(engine::Fields& f) {
    MenuScreenBase::Describe(f);
    f("Root", Root)("TapToNext", TapToNext)("m_RewardRoot", m_RewardRoot)("m_RewardCoinText", m_RewardCoinText);
    f("m_BonusCoinText", m_BonusCoinText);
    f("m_HeaderRoot", m_HeaderRoot)("m_CoinStashText", m_CoinStashText)("m_ClaimRoot", m_ClaimRoot);
    f("m_ClaimBtn", m_ClaimBtn)("m_ClaimText", m_ClaimText)("m_CoinEndPoint", m_CoinEndPoint);
    f("m_CoinPrefab", m_CoinPrefab);
}

// Looked up on each call instead of being cached. The result is null without a button or a label
// under it, and the callers allow for that.
engine::UIText* Screen_Win::promptLabel() const {
    return TapToNext ? TapToNext->GetGameObject().GetComponentInChildren<engine::UIText>(true) : nullptr;
}

void Screen_Win::Subscribe() {
    if (Root) Root->GetGameObject().SetActive(true);
    StorageManager::OnCoinStashChanged.Subscribe(*this, [this] { onCoinStashChanged(); });
    hidePrompt(promptLabel());
}

void Screen_Win::OnEnable() {
    // Handlers are added at each enable and removed in OnDisable. Left in place, they would pile
    // up over several openings and one tap would pay more than once.
    if (TapToNext) GameObjectUtility::OnPress(*TapToNext, [this] { OnTapToNext(); });
    if (m_ClaimBtn) GameObjectUtility::OnPress(*m_ClaimBtn, [this] { ClaimBonus(); });

    StorageManager* storage = StorageManager::Instance();
    m_AwardMultiplier = 2 * storage->RewardMultiplierRejectionCount() + 3;
    const BonusGoal* basket = bonusBasket();
    // With a level reward of 50 and a basket worth 12 the base is 62. The multiplier later applies
    // to the basket's coins too, so a claim at 5 pays 310.
    m_TotalCoins = HudSettings::GamePlay().BonusRewardPerLevel + (basket ? basket->Coins() : 0);
    showBonus(basket);
    if (m_RewardCoinText) m_RewardCoinText->SetText("+" + std::to_string(m_TotalCoins) + " " + k_CoinSprite);

    if (TapToNext) {
        TapToNext->SetInteractable(false);
        TapToNext->GetTransform().SetLocalScale(engine::Math::k_One3);
    }
    if (m_ClaimBtn) m_ClaimBtn->SetInteractable(false);
    if (m_ClaimRoot) m_ClaimRoot->SetLocalScale(engine::Math::k_One3);
    if (m_ClaimText) m_ClaimText->SetText("<size=58>CLAIM X" + std::to_string(m_AwardMultiplier));

    // The balance on opening is kept as the starting number of the count in onCoinStashChanged,
    // because the stash already holds the new sum by then.
    m_CurrentCoins = storage->CoinStash();
    if (m_CoinStashText) m_CoinStashText->SetText(k_CoinSprite + " " + std::to_string(m_CurrentCoins));

    playEntryAnimation();
}

// Null when there is no current level or it holds no BonusGoal; OnEnable then adds 0 to the
// reward.
const BonusGoal* Screen_Win::bonusBasket() {
    const Core::LevelController* level = GameManager::Instance()->LevelController.Get();
    return level ? level->GetGameObject().GetComponentInChildren<BonusGoal>() : nullptr;
}

void Screen_Win::showBonus(const BonusGoal* i_Basket) {
    if (!m_BonusCoinText) return;
    m_BonusCoinText->GetGameObject().SetActive(i_Basket != nullptr);
    if (!i_Basket) return;
    const int balls = i_Basket->Count;
    // Three balls at 5 coins each read "BONUS: 3 BALLS x +5" and the coin sprite; a single ball
    // switches the noun to BALL.
    m_BonusCoinText->SetText(engine::Text::Format("BONUS: {0} {1} x +{2} " + k_CoinSprite,
                                                  {std::to_string(balls), balls == 1 ? "BALL" : "BALLS",
                                                   std::to_string(i_Basket->CoinsPerBall)}));
}

void Screen_Win::playEntryAnimation() {
    const Core::HUDVariablesEditor& hud = HudSettings::Hud();
    // All groups shrink to zero before the sequence is built, so that none is visible while it
    // waits for its turn. This also overrides the full scale OnEnable gave the claim group.
    for (const engine::Ref<engine::RectTransform>& group : {m_HeaderRoot, m_RewardRoot, m_ClaimRoot})
        if (group) group->SetLocalScale(engine::Math::k_Zero3);

    GameObjectUtility::FadeInBackdrop(Root.Get(), hud.FadingInSpeed);

    engine::UIText* prompt = promptLabel();
    hidePrompt(prompt);

    engine::SequenceHandle entry = engine::Tweens::Sequence();
    for (const engine::Ref<engine::RectTransform>& group : {m_HeaderRoot, m_RewardRoot, m_ClaimRoot})
        if (group) entry.Append(engine::Tweens::Scale(*group, engine::Math::k_One3, hud.ScaleInSpeed));
    // The offer is armed as soon as its pop-in is built, not when it plays.
    c_ClaimBtnCoroutine = StartRoutine(ArmRewardOffer(m_ClaimBtn, m_ClaimRoot));
    // Appended after the pop-ins, so the delay counts from the end of the last one: with three
    // pop-ins of 0.3 s and a delay of 2 s the prompt starts to fade in at 2.9 s.
    entry.AppendInterval(hud.NoThanksBtnDelay);
    if (prompt) entry.Append(engine::Tweens::Fade(*prompt, 1.0f, hud.FadingInSpeed));
    // Live from the moment the screen opens, while the prompt is still invisible.
    if (TapToNext) TapToNext->SetInteractable(true);
}

void Screen_Win::OnTapToNext() {
    Scaler::SetPulse(TapToNext.Get(), false);
    // Switched off before the payment, so a second tap on it during the coin burst does not pay
    // the base again.
    if (TapToNext) TapToNext->SetInteractable(false);
    m_ViewedAds = false;
    StorageManager* storage = StorageManager::Instance();
    // After a declined video the count has just been zeroed, so this leaves 1 and the next win
    // offers 2 * 1 + 3 = 5.
    storage->SetRewardMultiplierRejectionCount(storage->RewardMultiplierRejectionCount() + 1);
    storage->AddToCoinStash(m_TotalCoins);
}

void Screen_Win::ClaimBonus() {
    Scaler::SetPulse(m_ClaimRoot.Get(), false);
    if (m_ClaimBtn) m_ClaimBtn->SetInteractable(false);
    GameObjectUtility::RectTransformFade(m_ClaimRoot.Get(), k_UnarmedOfferAlpha, 0);
    // Set before the outcome of the video is known. If it is declined, the next tap sets the flag
    // back to false before it pays.
    m_ViewedAds = true;

    auto paid = [this] {
        StorageManager* storage = StorageManager::Instance();
        // The label shows only what the claim adds to the base: for 62 coins at 5 it reads +248,
        // while the stash receives 310.
        const int extra = engine::Saturating::Multiply(m_TotalCoins, m_AwardMultiplier - 1);
        if (m_ClaimText) m_ClaimText->SetText("<size=65>+" + std::to_string(extra) + " " + k_CoinSprite);
        storage->SetRewardMultiplierRejectionCount(0);
        storage->AddToCoinStash(engine::Saturating::Multiply(m_TotalCoins, m_AwardMultiplier));
        // The multiplied sum already contains the base, so the next button has to go dead here; a
        // tap would pay the base once more and count a rejection.
        if (TapToNext) {
            TapToNext->SetInteractable(false);
            auto* next = TapToNext->GetGameObject().GetComponent<engine::RectTransform>();
            GameObjectUtility::RectTransformFade(next, 0, 0);
        }
    };
    // Without the video the next button stays live and pays the base reward.
    auto declined = [this] {
        StorageManager::Instance()->SetRewardMultiplierRejectionCount(0);
        m_AwardMultiplier = 1;
    };
    GameManager::Instance()->WatchAdReward(paid, declined, k_ClaimPlacement);
}

void Screen_Win::onCoinStashChanged() {
    if (!GetGameObject().ActiveInHierarchy()) return;
    // OnDisable leaves the burst running, so its callback can come after the screen is gone. It
    // holds a Ref and checks it instead of using a bare pointer.
    const engine::Ref<Screen_Win> self(this);
    // Closing and GoNext hang on this burst, so both scene references are needed for the screen to
    // leave after a payment.
    if (m_CoinPrefab && m_CoinEndPoint)
        GameObjectUtility::AnimateCoins(
            *m_CoinPrefab, *m_CoinEndPoint,
            [self] {
                if (!self) return;
                self->Close();
                GameManager::Instance()->GoNext(self->m_ViewedAds);
            },
            k_FlyingCoins);
    // A count still running is stopped first, or two routines would write different numbers to the
    // same label.
    StopRoutine(C_CoinAnimation);
    C_CoinAnimation = StartRoutine(GameObjectUtility::AnimateCoinCount(
        m_CoinStashText, m_CurrentCoins, StorageManager::Instance()->CoinStash(), k_CoinSprite));
}

void Screen_Win::OnDisable() {
    for (const engine::Ref<engine::Button>& button : {TapToNext, m_ClaimBtn})
        if (button) button->OnClick().RemoveAllListeners();
    hidePrompt(promptLabel());
    // The coin burst's callback is not cancelled: it closes the screen and goes on.
    StopRoutine(c_ClaimBtnCoroutine);
    StopRoutine(C_CoinAnimation);
}

}  // namespace Project::UI
