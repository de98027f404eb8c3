#pragma once
// The arming of a rewarded offer on a screen (the win screen's multiplier claim, the lose screen's
// continue): the offer's button is dead and its group dimmed until a rewarded offer is available
// (AdsManager::IsRewardOfferAvailable, checked every frame); then the group pulses (its Scaler),
// shows in full and the button comes alive.
#include "platform/routines/Routine.h"
#include "platform/ui/UI.h"

namespace Project::UI {

/// Alpha of an offer's group while it is not armed.
inline constexpr float k_UnarmedOfferAlpha = 0.5f;

/// A routine for the screen's StartRoutine. A group that is not shown yet is dimmed once it shows
/// (a fade reaches only what is shown).
engine::Routine ArmRewardOffer(engine::Ref<engine::Button> i_Button, engine::Ref<engine::RectTransform> i_Group);

}  // namespace Project::UI
