#pragma once
// GestureHUD: the drag hint. While a level above GamePlay.ShowNotGreaterThanLevel is played, a hand
// slides back and forth (100 canvas units each way, 1 s a pass, game time) over the obstacle the
// player has selected (before any selection, the level's first draggable object not yet in place),
// along the screen axis that obstacle answers to. It moves over whenever the selection changes, and
// goes for the rest of the level once the player has moved the obstacle it points at, or when the
// level is won or lost.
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

    /// Follows the selection; hides the hint for good once the player has moved its target.
    void Update() override;
    void OnDestroy() override;
    void Describe(engine::Fields& f) override;

private:
    void onLevelLoaded();
    void onLevelStarted();
    /// No hint until the next level start.
    void stop();
    /// The obstacle the hint should point at now, or nullptr.
    Project::Core::DynamicObjects* wantedTarget() const;
    /// Puts the hand over `target` with its slide (hidden for none, or one no drag moves).
    void pointAt(Project::Core::DynamicObjects* target);
    void hide();

    engine::Ref<engine::RectTransform> m_GestureRoot;
    engine::Ref<Project::Core::DynamicObjects> m_TargetObject;
    engine::Ref<engine::RectTransform> baseRect;
    /// A level above the guided ones is in play and its hint has not been dismissed.
    bool m_Following = false;
};

}  // namespace Project::UI
