#pragma once
// LevelBullet: one disc of the level map, made from the bullet template by the pregame HUD.
//
// The disc's sprite tells the level's state; bonus and gift levels hide the number and show their
// icon instead. The current level's disc breathes: its height grows by 10 units and back, forever,
// on real time, until the map is rebuilt (or a game reset kills every tween).
#include <string>

#include "platform/ui/UI.h"

namespace Project::UI {

class LevelBullet final : public engine::Component {
    DEFLECT_COMPONENT(LevelBullet)
public:
    enum class LevelSpecs : int { Unfinished = 0, Finished = 1, Bonus = 2, Current = 3, Gift = 4 };

    /// Height the current disc gains at the top of each breath (canvas units).
    static constexpr float k_BreathHeight = 10;

    /// Shows level `i_LevelID` in state `i_LevelSpecs`; `i_Current` makes the disc breathe.
    void Setup(LevelSpecs i_LevelSpecs, int i_LevelID, bool i_Current = false);

    engine::UIImage* Background() const { return m_Background.Get(); }
    engine::UIImage* BossIcon() const { return m_BossIcon.Get(); }
    engine::UIImage* GiftIcon() const { return m_GiftIcon.Get(); }
    engine::UIText* LevelIDText() const { return m_LevelIDText.Get(); }

    void Describe(engine::Fields& f) override;

private:
    void setSprite(const std::string& sprite);
    void showIcon(const engine::Ref<engine::UIImage>& icon);
    void breathe();

    engine::Ref<engine::RectTransform> m_Root;
    engine::Ref<engine::UIImage> m_Background;
    engine::Ref<engine::UIImage> m_BossIcon;
    engine::Ref<engine::UIImage> m_GiftIcon;
    engine::Ref<engine::UIText> m_LevelIDText;
    // Disc sprites (atlas names) per state.
    std::string m_UnfinishedLevel;
    std::string m_FinishedLevel;
    std::string m_CurrentLevel;
    std::string m_BossLevel;
    std::string m_GiftLevel;
};

}  // namespace Project::UI

template <>
inline const std::vector<std::pair<Project::UI::LevelBullet::LevelSpecs, std::string_view>>
    engine::EnumNames<Project::UI::LevelBullet::LevelSpecs>{{Project::UI::LevelBullet::LevelSpecs::Unfinished, "Unfinished"},
                                                            {Project::UI::LevelBullet::LevelSpecs::Finished, "Finished"},
                                                            {Project::UI::LevelBullet::LevelSpecs::Bonus, "Bonus"},
                                                            {Project::UI::LevelBullet::LevelSpecs::Current, "Current"},
                                                            {Project::UI::LevelBullet::LevelSpecs::Gift, "Gift"}};
