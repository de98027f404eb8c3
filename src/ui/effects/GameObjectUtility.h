#pragma once
// GameObjectUtility: effects and helpers shared by the screens, HUDs and level objects.
//
// UI effects are tweens of the tween engine, so every game reset (which kills all tweens) cuts them
// without completing them: a cut press never runs its action, a cut coin burst never cleans up or
// calls back. The counting text is a routine instead and lives until its owner stops it.
//
// Tween conventions of the UI effects:
// - Each per-element tween has the element (image or text label) as its id, and every per-element
//   operation first kills what the element has as target or id, uncompleted: a new fade replaces a
//   running fade or colour tween of the same element instead of fighting it.
// - Sub-tree operations reach the element's own object and its descendants that are active in the
//   hierarchy; an inactive sub-tree has nothing to change.
#include <functional>
#include <string>
#include <string_view>

#include "platform/routines/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UI.h"

namespace Project::Util {

class GameObjectUtility {
public:
    // ---- coins ----

    /// Coins a burst spawns unless told otherwise.
    static constexpr int k_DefaultCoinCount = 20;
    /// Real seconds from the call to the clean-up and the callback.
    static constexpr float k_CoinBurstSeconds = 2.0f;

    /// Bursts `i_OptionalCount` copies of the inactive coin `i_Souce` (a rectangle with an image,
    /// placed where they burst from, under its own parent) around its place, then flies them into
    /// `i_End`. `i_Callback` runs k_CoinBurstSeconds of real time after the call, whether or not
    /// every coin has arrived, with 0 coins too; the coins are removed just before it.
    static void AnimateCoins(engine::RectTransform& i_Souce, engine::RectTransform& i_End,
                             std::function<void()> i_Callback, int i_OptionalCount = k_DefaultCoinCount);

    /// A routine (start it with the owner's StartRoutine and keep its handle) that rolls the
    /// label's number from `i_Current` to `i_Target`, one step a frame, writing prefix, number and
    /// suffix. The steps grow with the elapsed game time (about 2 a frame at first), so long counts
    /// accelerate. A count already at its target calls back at once and leaves the label alone.
    static engine::Routine AnimateCoinCount(engine::Ref<engine::UIText> i_Text, int i_Current, int i_Target,
                                            std::string i_Prefix = {}, std::string i_Suffix = {},
                                            std::function<void()> i_Callback = {});

    // ---- buttons ----

    /// Seconds of the press punch; the action runs when it ends.
    static constexpr float k_PressSeconds = 0.15f;

    /// Adds a click listener: selection haptic (when allowed), a punch of the button's scale, then
    /// `i_Action` once the punch ends. Clicks while the punch runs are ignored. The listener stays
    /// until the button's click listeners are removed.
    static void OnPress(engine::Button& i_Button, std::function<void()> i_Action);

    // ---- sub-tree fades and colours (real time; see the conventions above) ----

    /// Every image, then every text label, of the sub-tree to alpha `i_EndValue` over `i_Duration`
    /// seconds. Nothing for a null rectangle. A duration of 0 sets the alpha on the next tween update.
    static void RectTransformFade(engine::RectTransform* i_RectTransform, float i_EndValue, float i_Duration);
    /// Every image of the sub-tree to colour `i_EndValue` (all four channels) over `i_Duration` seconds.
    static void RectTransformColor(engine::RectTransform* i_Transform, const engine::Color& i_EndValue,
                                   float i_Duration);
    /// The first active image under `i_Root` (a screen's backdrop) fades in from alpha 0 to its authored
    /// alpha over `i_Duration` seconds. Nothing for a null rectangle or one without an image.
    static void FadeInBackdrop(const engine::RectTransform* i_Root, float i_Duration);
    /// Every mesh renderer of the 3D sub-tree to alpha `i_EndValue` of its base colour over `i_Duration`
    /// seconds, with the same conventions (the renderer is the element). Nothing for a null transform.
    static void TransformFade(engine::Transform* i_Transform, float i_EndValue, float i_Duration);
    /// Kills, uncompleted, the tweens of every mesh renderer of the 3D sub-tree.
    static void KillTween(engine::Transform* i_Transform);
    /// Whether the product of the local scale's x, y and z is exactly `i_Target`.
    static bool IsScaleMagnitudeEqualTo(const engine::RectTransform& i_Rect, float i_Target);

    // ---- scene-object helpers ----
    // Both act on the object itself and on every descendant that is active in the hierarchy.

    /// Puts the object and its active descendants on physics layer `eLayers` (0..31).
    static void SetLayer(engine::GameObject& gameObject, int eLayers);
    /// Gives the object and its active descendants the tag `tags`.
    static void SetTag(engine::GameObject& gameObject, std::string_view tags);
};

}  // namespace Project::Util
