/*
 * Decides when the promotion panel is visible and what it shows, driven by the static level events
 * of the game manager. Awake loads the ads and subscribes, so a hidden panel still hears level
 * results; OnEnable picks the ad and text for that appearance. Loss and win counters feed
 * onLevelLoaded, which calls show, while a level start or the close button hides the panel. Both
 * show and closeWindow zero the counters but set m_StartCounters differently, which tells later
 * loads whether to wait.
 */
#include "services/crosspromo/CrossPromoVid.h"

#include "core/Utils.h"
#include "gameplay/GameManager.h"
#include "platform/assets/AssetStore.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/tween/TweenEngine.h"
#include "platform/ui/UITweens.h"
#include "state/StorageManager.h"

namespace TessalySDKSlim {

DEFLECT_REGISTER_COMPONENT(CrossPromoVid);

using GameManagerV1::GameManagerBase;

void CrossPromoVid::Awake() {
    loadAdConfigs();
    if (m_Parent) m_RestX = m_Parent->AnchoredPosition().x;
    m_GameManager = GetGameObject().GetScene().FindObjectOfType<GameManager>();
    if (m_CloseBtn) m_CloseBtn->OnClick().AddListener([this] { closeWindow(); });
    if (!m_GameManager) {
        engine::Log::Error("CrossPromoVid: there is no game manager in the scene; the panel follows no level");
        return;
    }
    GameManagerBase::OnLevelStarted.Subscribe(*this, [this] { onLevelStarted(); });
    GameManagerBase::OnLevelLoaded.Subscribe(*this, [this] { onLevelLoaded(); });
    GameManagerBase::OnLevelFailedNoContinue.Subscribe(*this, [this] { onLevelFailed(); });
    GameManagerBase::OnLevelCompleted.Subscribe(*this, [this] { onLevelCompleted(); });
}

void CrossPromoVid::loadAdConfigs() {
    m_AdConfigs.clear();
    // A path that fails to load is skipped without a line from here; one that loads as another
    // type is reported. If no ad remains, m_CurrentAd stays null and onPlay does nothing.
    for (const std::string& path : m_AdConfigPaths) {
        engine::AssetResult<engine::ConfigAsset> loaded = engine::AssetStore::Current().LoadConfig(path);
        if (auto ad = std::dynamic_pointer_cast<AdConfiguration>(loaded.Value))
            m_AdConfigs.push_back(std::move(ad));
        else if (loaded)
            engine::Log::Error("CrossPromoVid: " + path + " is not an AdConfiguration");
    }
}

void CrossPromoVid::OnDestroy() {
    // The lists are static and their callbacks capture this, so they must be dropped before the
    // panel goes away.
    for (auto* list : {&GameManagerBase::OnLevelStarted, &GameManagerBase::OnLevelLoaded,
                       &GameManagerBase::OnLevelFailedNoContinue, &GameManagerBase::OnLevelCompleted})
        list->Unsubscribe(*this);
}

void CrossPromoVid::Start() {
    const int launches = StorageManager::Instance()->GameLaunchCount();
    // A launch count of 0 without ShowOnFirstLaunch matches neither branch and leaves the object's
    // active state alone.
    if (ShowOnFirstLaunch || launches >= 2)
        GetGameObject().SetActive(true);
    else if (launches == 1)
        GetGameObject().SetActive(false);
}

void CrossPromoVid::OnEnable() {
    if (!m_AdConfigs.empty()) m_CurrentAd = m_AdConfigs[engine::Random::Range(0, static_cast<int>(m_AdConfigs.size()))];
    if (!m_PromoTexts.empty() && m_Promotext)
        m_Promotext->SetText(m_PromoTexts[engine::Random::Range(0, static_cast<int>(m_PromoTexts.size()))]);
    if (m_VideoPlayer && m_CurrentAd) m_VideoPlayer->SetClip(m_CurrentAd->VideoClip);
    if (m_PlayBtn) {
        // OnEnable runs again on later activations; without the removal, one tap on the third
        // showing would open the store three times.
        m_PlayBtn->OnClick().RemoveAllListeners();
        m_PlayBtn->OnClick().AddListener([this] { onPlay(); });
    }
    if (auto* videoButton = m_VideoPlayer ? m_VideoPlayer->GetGameObject().GetComponent<engine::Button>() : nullptr) {
        videoButton->OnClick().RemoveAllListeners();
        videoButton->OnClick().AddListener([this] { onPlay(); });
    }
}

void CrossPromoVid::onLevelCompleted() { ++m_GameWonCounter; }

void CrossPromoVid::onLevelFailed() { ++m_GameOverCounter; }

void CrossPromoVid::onLevelLoaded() {
    const bool firstLaunch = StorageManager::Instance()->GameLaunchCount() == 1;
    // With a countdown of 3, a close sets m_StartCounters, two losses keep the panel hidden and
    // the third shows it at the next load. A countdown of 0 is met at once, so every load shows
    // it.
    if ((!m_StartCounters && !firstLaunch) || m_GameOverCounter >= ShowGameOverCountdown ||
        m_GameWonCounter >= ShowGameWonCountdown)
        show();
}

void CrossPromoVid::show() {
    m_GameOverCounter = 0;
    m_GameWonCounter = 0;
    m_StartCounters = false;
    GetGameObject().SetActive(true);
    // A slide still running is left to finish, since a second one would compete for the same x.
    // With a rest position of 300 the body travels from -300 to 300.
    if (!m_Parent || engine::TweenEngine::Current().IsTweening(engine::TweenId(*m_Parent))) return;
    engine::Tweens::AnchorPosX(*m_Parent, m_RestX, k_SlideSeconds)
        .From(-m_RestX)
        .SetUpdate(true)
        .SetId(engine::TweenId(*m_Parent));
}

void CrossPromoVid::onPlay() {
    if (!m_CurrentAd) return;
    Utils::OpenCrossPromoUrlStore(m_CurrentAd->AndroidAppID, m_CurrentAd->IOSAppID);
}

void CrossPromoVid::onLevelStarted() { GetGameObject().SetActive(false); }

void CrossPromoVid::closeWindow() {
    m_GameOverCounter = 0;
    m_GameWonCounter = 0;
    m_StartCounters = true;
    GetGameObject().SetActive(false);
}

void CrossPromoVid::Describe(engine::Fields& f) {
    f("m_PlayBtn", m_PlayBtn)("m_CloseBtn", m_CloseBtn)("m_Parent", m_Parent)("m_Promotext", m_Promotext);
    // The key m_AdConfigs fills the path list; the member of that name holds the assets
    // loadAdConfigs makes from it.
    f("m_VideoPlayer", m_VideoPlayer)("m_PromoTexts", m_PromoTexts)("m_AdConfigs", m_AdConfigPaths);
    f("ShowGameOverCountdown", ShowGameOverCountdown, {0, 1000})("ShowGameWonCountdown", ShowGameWonCountdown,
                                                                 {0, 1000});
    f("ShowOnFirstLaunch", ShowOnFirstLaunch);
}

}  // namespace TessalySDKSlim
