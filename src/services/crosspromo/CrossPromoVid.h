#pragma once
// CrossPromoVid: the cross-promotion panel. It slides in when a level has loaded, showing a promoted
// game's video and a promotional text, and a tap on the video or the play button opens that game's
// store page. Play hides it.
//
// After a first launch it shows on every level load until the player closes it; from then on it waits
// until ShowGameOverCountdown levels were lost or ShowGameWonCountdown won since the close, and then
// shows on every load again until the next close. On a first launch it shows only through those
// counters, unless ShowOnFirstLaunch.
//
// Scene fields: m_PlayBtn, m_CloseBtn, m_Parent (the body that slides in), m_Promotext, m_VideoPlayer
// (its object also holds a Button), m_PromoTexts, m_AdConfigs (asset paths of AdConfiguration files).
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UI.h"
#include "platform/video/VideoPlayer.h"
#include "services/crosspromo/AdConfiguration.h"

namespace TessalySDKSlim {

class GameManager;

class CrossPromoVid final : public engine::Component {
    DEFLECT_COMPONENT(CrossPromoVid)

public:
    static constexpr float k_SlideSeconds = 0.25f;

    int ShowGameOverCountdown = 3;
    int ShowGameWonCountdown = 3;
    bool ShowOnFirstLaunch = false;

    int GameOverCounter() const { return m_GameOverCounter; }
    int GameWonCounter() const { return m_GameWonCounter; }
    bool StartCounters() const { return m_StartCounters; }
    const AdConfiguration* CurrentAd() const { return m_CurrentAd.get(); }
    engine::RectTransform* Parent() const { return m_Parent.Get(); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Describe(engine::Fields& f) override;

private:
    void loadAdConfigs();
    void onLevelStarted();
    void onLevelLoaded();
    void onLevelFailed();
    void onLevelCompleted();
    void onPlay();
    void closeWindow();
    void show();

    engine::Ref<engine::Button> m_PlayBtn;
    engine::Ref<engine::Button> m_CloseBtn;
    engine::Ref<engine::RectTransform> m_Parent;
    engine::Ref<engine::UIText> m_Promotext;
    engine::Ref<engine::VideoPlayer> m_VideoPlayer;
    std::vector<std::string> m_PromoTexts;
    std::vector<std::string> m_AdConfigPaths;
    std::vector<std::shared_ptr<AdConfiguration>> m_AdConfigs;

    int m_GameOverCounter = 0;
    int m_GameWonCounter = 0;
    bool m_StartCounters = false;
    std::shared_ptr<AdConfiguration> m_CurrentAd;
    engine::Ref<GameManager> m_GameManager;
    /// Where the body rests once slid in, taken on creation: a slide cut short (every reset kills the
    /// tweens) must not become the next slide's end.
    float m_RestX = 0;
};

}  // namespace TessalySDKSlim
