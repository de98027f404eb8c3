/*
 * Runs the screen shown before a level: the coin count, one page of level bullets and a backdrop.
 * A load rebuilds the contents and then fades the whole root in; the start of play only fades the
 * backdrop away; the end fades the root out. m_CurrentCoins holds the total last taken from
 * storage, so a later stash change knows where to roll from. Subscribe() must come first, since it
 * finds the root and backdrop the handlers use.
 */
#include "ui/hud/PregameHUD.h"

#include <algorithm>

#include "core/GameManagerBase.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/assets/Template.h"
#include "platform/math/Saturating.h"
#include "platform/text/Text.h"
#include "platform/ui/UITweens.h"
#include "state/StorageManager.h"
#include "ui/effects/GameObjectUtility.h"
#include "ui/hud/HudSettings.h"
#include "ui/hud/LevelBullet.h"
#include "ui/hud/LevelMap.h"

namespace Project::UI {

DEFLECT_REGISTER_COMPONENT(PregameHUD);

using TessalySDKSlim::StorageManager;
using TessalySDKSlim::GameManagerV1::GameManagerBase;
using Util::GameObjectUtility;

namespace {
int coinStash() { return StorageManager::Instance()->CoinStash(); }
}  // namespace

void PregameHUD::Subscribe() {
    GetGameObject().SetActive(true);
    GameManagerBase::OnLevelLoaded.Subscribe(*this, [this] { onLevelLoaded(); });
    GameManagerBase::OnLevelStarted.Subscribe(*this, [this] { onLevelStarted(); });
    for (auto* finished : {&GameManagerBase::OnLevelCompleted, &GameManagerBase::OnLevelFailed,
                           &GameManagerBase::OnLevelFailedNoContinue})
        finished->Subscribe(*this, [this] { onLevelFinished(); });
    GameManagerBase::OnLevelContinue.Subscribe(*this, [this] { onLevelContinue(); });
    StorageManager::OnCoinStashChanged.Subscribe(*this, [this] { onCoinStashChanged(); });

    m_Root = dynamic_cast<engine::RectTransform*>(&GetTransform());
    // The first image under the HUD, even an inactive one, serves as backdrop, so the order of
    // children matters.
    m_Background = GetGameObject().GetComponentInChildren<engine::UIImage>(/*includeInactive*/ true);
    if (m_Background) m_Background->GetGameObject().SetActive(true);
}

void PregameHUD::OnDestroy() {
    for (auto* list : {&GameManagerBase::OnLevelLoaded, &GameManagerBase::OnLevelStarted,
                       &GameManagerBase::OnLevelCompleted, &GameManagerBase::OnLevelFailed,
                       &GameManagerBase::OnLevelFailedNoContinue, &GameManagerBase::OnLevelContinue,
                       &StorageManager::OnCoinStashChanged})
        list->Unsubscribe(*this);
}

void PregameHUD::onLevelLoaded() {
    // Contents come before the fades below, so that the new bullets are part of the tree those
    // fades walk.
    refreshCoinStash();
    refreshWorldMap();
    if (m_Background) m_Background->RaycastTarget = true;
    // The second fade replaces the first element by element: the HUD fades in from where it is.
    GameObjectUtility::RectTransformFade(m_Root.Get(), 0, 0);
    GameObjectUtility::RectTransformFade(m_Root.Get(), 1, HudSettings::Hud().FadingInSpeed);
}

void PregameHUD::onLevelStarted() {
    if (!m_Background) return;
    // Switched off at once, so the backdrop stops taking touches before its fade ends.
    m_Background->RaycastTarget = false;
    engine::Tweens::Fade(*m_Background, 0, k_BackdropFadeSeconds);
}

void PregameHUD::onLevelFinished() {
    GameObjectUtility::RectTransformFade(m_Root.Get(), 0, HudSettings::Hud().FadingOutSpeed);
}

void PregameHUD::onLevelContinue() {
    refreshCoinStash();
    // With the stash faded in by refreshCoinStash(), this brings back two parts; m_Root as a whole
    // is not faded in.
    GameObjectUtility::RectTransformFade(m_WorldMapRoot.Get(), 1, HudSettings::Hud().FadingOutSpeed);
}

void PregameHUD::onCoinStashChanged() {
    // A change missed while hidden is picked up by refreshCoinStash() on the next load or
    // continue.
    if (!GetGameObject().ActiveInHierarchy()) return;
    // The last stored total, not the number on screen: if a roll from 100 to 150 is cut at 120 by
    // a new total of 170, the next runs from 150 to 170.
    const int from = m_CurrentCoins;
    m_CurrentCoins = coinStash();
    StopRoutine(C_CoinAnimation);
    C_CoinAnimation = StartRoutine(
        GameObjectUtility::AnimateCoinCount(m_CoinCount, from, m_CurrentCoins, std::string(k_CoinPrefix)));
}

void PregameHUD::refreshCoinStash() {
    // A roll still running would write over the text set below.
    StopRoutine(C_CoinAnimation);
    m_CurrentCoins = coinStash();
    if (m_CoinCount) m_CoinCount->SetText(std::string(k_CoinPrefix) + engine::Text::ToText(m_CurrentCoins));
    GameObjectUtility::RectTransformFade(m_CoinStashRoot.Get(), 1, HudSettings::Hud().FadingOutSpeed);
}

void PregameHUD::refreshWorldMap() {
    clearBullets();
    const int level = HudSettings::CurrentLevel();
    const int perPage = HudSettings::Hud().MaxBulletToShow;
    const int first = LevelMap::FirstLevelOfPage(level, perPage);
    if (m_HorizontalGroup && m_BulletPrefab) {
        // The last page of the int range may hold fewer levels than a page.
        const int count = std::min(perPage, engine::Saturating::k_Max - first + 1);
        for (int i = 0; i < count; ++i) {
            const int id = first + i;
            engine::GameObject& bullet = engine::Instantiate(*m_BulletPrefab.Target, m_HorizontalGroup.Get());
            const LevelMap::BulletState state = LevelMap::StateOf(id, level, HudSettings::GamePlay().NLevelForBonus,
                                                                  HudSettings::GamePlay().NLevelForGifts);
            if (auto* setup = bullet.GetComponent<LevelBullet>()) setup->Setup(state.Kind, id, state.Current);
        }
    }
    if (m_CurrentLevel) m_CurrentLevel->SetText(engine::Text::ToText(level));
    // Saturates, so at the top of the int range both labels show the same level.
    if (m_NextLevel) m_NextLevel->SetText(engine::Text::ToText(engine::Saturating::Add(level, 1)));
    GameObjectUtility::RectTransformFade(m_WorldMapRoot.Get(), 1, HudSettings::Hud().FadingOutSpeed);
}

void PregameHUD::clearBullets() {
    if (!m_HorizontalGroup) return;
    for (LevelBullet* bullet : m_HorizontalGroup->GetGameObject().GetComponentsInChildren<LevelBullet>()) {
        // Switched off as well as destroyed, so the fades, which reach only active objects, leave
        // old bullets out at once.
        bullet->GetGameObject().SetActive(false);
        GetGameObject().GetScene().Destroy(bullet->GetGameObject());
    }
}

void PregameHUD::Describe(engine::Fields& f) {
    f("m_WorldMapRoot", m_WorldMapRoot)("m_HorizontalGroup", m_HorizontalGroup)("m_CurrentLevel", m_CurrentLevel)(
        "m_NextLevel", m_NextLevel)("m_BulletPrefab", m_BulletPrefab)("m_CoinStashRoot", m_CoinStashRoot)(
        "m_CoinCount", m_CoinCount);
}

}  // namespace Project::UI
