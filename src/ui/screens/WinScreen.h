#pragma once
// Screen_Win: the level-complete screen, opened by name one real second after a win.
//
// Opening pops in the header, the reward and the multiplier offer one after another, shows the
// balance and fades the "next" prompt in after HUD.NoThanksBtnDelay; the next button takes taps from
// the moment the screen opens, while its prompt is still invisible.
//
// Reward arithmetic: base = GamePlay.BonusRewardPerLevel, plus what the level's bonus basket caught
// (shown on m_BonusCoinText, hidden on levels without one); multiplier = 2 x rejections + 3, so 3, 5
// or 7 (RewardMultiplierRejectionCount, in memory, clamped at 2). Next pays the base and counts one
// more rejection; a claim pays base x multiplier and zeroes the rejections.
//
// Either payment writes CoinStash; the change (heard only while the screen is active) flies 20
// coins from m_CoinPrefab into m_CoinEndPoint, rolls the balance label up, and 2 real seconds later
// closes the screen and calls GameManager::GoNext with whether the offer was taken.
//
// The offer is armed by a routine that waits, frame by frame, until a rewarded offer is available
// (AdsManager::IsRewardOfferAvailable); until then it stays dimmed (alpha 0.5) and inert.
//
// Scene fields: Root (its first image is the backdrop), TapToNext (its first text label is the
// prompt), m_RewardRoot, m_RewardCoinText, m_BonusCoinText, m_HeaderRoot, m_CoinStashText, m_ClaimRoot, m_ClaimBtn,
// m_ClaimText, m_CoinEndPoint, m_CoinPrefab. TapToNext's and m_ClaimRoot's objects carry a Scaler
// pulse animator.
#include "platform/routines/Routine.h"
#include "platform/ui/UI.h"
#include "ui/screens/MenuManager.h"

class BonusGoal;

namespace Project::UI {

class Screen_Win final : public TessalySDKSlim::MenuManagerV1::MenuScreenBase {
    DEFLECT_COMPONENT(Screen_Win)
public:
    static constexpr int k_FlyingCoins = 20;
    static constexpr const char* k_ClaimPlacement = "MultiplyCoinRewardVideo";

    engine::Ref<engine::RectTransform> Root;
    engine::Ref<engine::Button> TapToNext;

    /// Shows Root, hooks the balance change and hides the prompt.
    void Subscribe() override;
    /// Wires the buttons, works out the reward and the offer, and plays the entry animation.
    void OnEnable() override;
    /// Unwires the buttons, hides the prompt, stops the arming and the balance count.
    void OnDisable() override;

    /// The next tap (run at the end of its press punch): pays the base reward.
    void OnTapToNext();
    /// The claim tap: asks for the rewarded video and pays the multiplied reward on success.
    void ClaimBonus();

    /// The base reward of this win and the multiplier on offer, as worked out on opening.
    int TotalCoins() const { return m_TotalCoins; }
    int AwardMultiplier() const { return m_AwardMultiplier; }

    void Describe(engine::Fields& f) override;

private:
    void onCoinStashChanged();
    /// The bonus basket of the level just won, or nullptr.
    static const BonusGoal* bonusBasket();
    /// Its catch on the bonus label; the label hides on levels without one.
    void showBonus(const BonusGoal* i_Basket);
    void playEntryAnimation();
    engine::UIText* promptLabel() const;

    engine::Ref<engine::RectTransform> m_RewardRoot;
    engine::Ref<engine::UIText> m_RewardCoinText;
    engine::Ref<engine::UIText> m_BonusCoinText;
    engine::Ref<engine::RectTransform> m_HeaderRoot;
    engine::Ref<engine::UIText> m_CoinStashText;
    engine::Ref<engine::RectTransform> m_ClaimRoot;
    engine::Ref<engine::Button> m_ClaimBtn;
    engine::Ref<engine::UIText> m_ClaimText;
    engine::Ref<engine::RectTransform> m_CoinEndPoint;
    engine::Ref<engine::RectTransform> m_CoinPrefab;

    int m_CurrentCoins = 0;
    int m_TotalCoins = 0;
    engine::RoutineHandle C_CoinAnimation;
    int m_AwardMultiplier = 3;
    bool m_ViewedAds = false;
    engine::RoutineHandle c_ClaimBtnCoroutine;
};

}  // namespace Project::UI
