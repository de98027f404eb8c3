/*
 * Dresses one bullet in a single Setup() call: number first, then sprite and icon by state, then
 * the breathing. Icons are only switched on here, so a bullet is expected to arrive with both off.
 */
#include "ui/hud/LevelBullet.h"

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/text/Text.h"
#include "platform/ui/UITweens.h"
#include "ui/hud/HudSettings.h"

namespace Project::UI {

DEFLECT_REGISTER_COMPONENT(LevelBullet);

void LevelBullet::Setup(LevelSpecs i_LevelSpecs, int i_LevelID, bool i_Current) {
    if (engine::UIText* label = m_LevelIDText.Get()) {
        label->SetText(engine::Text::Format("{0}", {engine::Text::ToText(i_LevelID)}));
        label->GetGameObject().SetActive(HudSettings::Hud().ShowLevelId);
    }
    switch (i_LevelSpecs) {
        case LevelSpecs::Unfinished: setSprite(m_UnfinishedLevel); break;
        case LevelSpecs::Finished: setSprite(m_FinishedLevel); break;
        case LevelSpecs::Current: setSprite(m_CurrentLevel); break;
        case LevelSpecs::Bonus:
            // Comes after the ShowLevelId setting is applied, so the number stays hidden even when
            // that setting is on.
            showIcon(m_BossIcon);
            setSprite(m_BossLevel);
            break;
        case LevelSpecs::Gift:
            showIcon(m_GiftIcon);
            setSprite(m_GiftLevel);
            break;
    }
    // Separate from the state, so a current bonus or gift level breathes too.
    if (i_Current) breathe();
}

void LevelBullet::setSprite(const std::string& sprite) {
    if (m_Background) m_Background->SpriteName = sprite;
}

void LevelBullet::showIcon(const engine::Ref<engine::UIImage>& icon) {
    if (m_LevelIDText) m_LevelIDText->GetGameObject().SetActive(false);
    if (icon) icon->GetGameObject().SetActive(true);
}

void LevelBullet::breathe() {
    engine::RectTransform* disc = m_Background ? m_Background->GetRectTransform() : nullptr;
    if (!disc) return;
    // Grows from the size at the time of the call: a height of 80 goes to 90 and back. With
    // TransitionInSpeed at 0.5, each way takes 2 * 0.5 = 1 second.
    engine::Tweens::SizeDelta(*disc, disc->SizeDelta() + engine::Vector2(0, k_BreathHeight),
                              2 * HudSettings::Hud().TransitionInSpeed)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);
}

void LevelBullet::Describe(engine::Fields& f) {
    f("m_Root", m_Root)("m_Background", m_Background)("m_BossIcon", m_BossIcon)("m_GiftIcon", m_GiftIcon)(
        "m_LevelIDText", m_LevelIDText)("m_UnfinishedLevel", m_UnfinishedLevel)("m_FinishedLevel", m_FinishedLevel)(
        "m_CurrentLevel", m_CurrentLevel)("m_BossLevel", m_BossLevel)("m_GiftLevel", m_GiftLevel);
}

}  // namespace Project::UI
