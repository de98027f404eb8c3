#include "ui/screens/RewardOfferArming.h"

#include "services/ads/AdsManager.h"
#include "ui/animators/AnimatorBase.h"
#include "ui/effects/GameObjectUtility.h"

namespace Project::UI {

using Util::GameObjectUtility;

engine::Routine ArmRewardOffer(engine::Ref<engine::Button> i_Button, engine::Ref<engine::RectTransform> i_Group) {
    if (i_Button) i_Button->SetInteractable(false);
    // Named: a temporary condition holding a counted reference inside the co_await expression is destroyed
    // twice by this compiler.
    auto shown = [i_Group] { return !i_Group || i_Group->GetGameObject().ActiveInHierarchy(); };
    if (!shown()) co_await engine::WaitUntil(shown);
    GameObjectUtility::RectTransformFade(i_Group.Get(), k_UnarmedOfferAlpha, 0);
    co_await engine::WaitUntil([] { return TessalySDKSlim::AdsManager::Instance()->IsRewardOfferAvailable(); });
    TessalySDKSlim::Scaler::SetPulse(i_Group.Get(), true);
    GameObjectUtility::RectTransformFade(i_Group.Get(), 1, 0);
    if (i_Button) i_Button->SetInteractable(true);
}

}  // namespace Project::UI
