#pragma once
// GestureHUD: the drag hint. When a level above GamePlay.ShowNotGreaterThanLevel starts, a hand
// slides back and forth (100 canvas units each way, 1 s a pass, game time) over the level's first
// draggable object not yet in place, along the axis it is dragged on, until the player moves it.
//
// The canvas is a screen-space overlay, so screen points map to the HUD's rectangle without a
// camera. m_GestureRoot's anchors must be a single point.
#include "platform/ui/UI.h"

namespace Project::Core {
class DynamicObjects;
}

namespace Project::UI {

class GestureHUD final : public engine::Component {
    DEFLECT_COMPONENT(GestureHUD)
public:
    /// Canvas units the hand travels to each side of the object.
    static constexpr float k_HintTravel = 100;
    /// Seconds of one pass of the slide.
    static constexpr float k_HintSeconds = 1;

    /// Once, from the HUD manager: activates the HUD, takes its own rectangle, hooks the level events.
    void Subscribe();
    /// The anchored position at which m_GestureRoot sits over `i_ScreenPoint` (pixels); (0, 0)
    /// when the point cannot be mapped onto the HUD's rectangle.
    engine::Vector2 ScreenPointToAnchoredPosition(const engine::Vector2& i_ScreenPoint) const;

    engine::RectTransform* GestureRoot() const { return m_GestureRoot.Get(); }
    Project::Core::DynamicObjects* TargetObject() const;

    /// Hides the hint once the player has moved the target.
    void Update() override;
    void OnDestroy() override;
    void Describe(engine::Fields& f) override;

private:
    void onLevelLoaded();
    void onLevelStarted();
    void hide();

    engine::Ref<engine::RectTransform> m_GestureRoot;
    engine::Ref<Project::Core::DynamicObjects> m_TargetObject;
    engine::Ref<engine::RectTransform> baseRect;
};

}  // namespace Project::UI
