/*
 * Provides UI and scene effects: coin bursts, counting labels, button presses, fades over a
 * sub-tree, and layer or tag changes. A burst runs in stages: AnimateCoins spawns and scatters the
 * coins, then two delayed calls sharing one coin list send them to the target and remove them.
 * Most fades and colour changes carry the element's own id, so a newer one can find and kill the
 * older. Work that outlives its call holds Refs and checks them, because the objects may be
 * destroyed meanwhile.
 */
#include "ui/effects/GameObjectUtility.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/random/Random.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/UITweens.h"
#include "services/haptics/HapticManager.h"

namespace Project::Util {

using namespace engine;

namespace {

// ---- coin burst timings (seconds) and spread (canvas units) ----
constexpr int k_BurstSpread = 150;  // offsets from -150 to 149 on each axis
constexpr float k_BurstMinSeconds = 0.15f, k_BurstMaxSeconds = 0.25f;
// Longer than the longest scatter of 0.25 seconds, so at normal time scale the scatter has
// finished before the flight tweens the same anchored position.
constexpr float k_FlyDelaySeconds = 0.3f;  // real time
constexpr float k_FlightScale = 0.3f;
constexpr float k_ShrinkMinSeconds = 0.55f, k_ShrinkMaxSeconds = 1.5f;
constexpr float k_FlightMinSeconds = 0.55f, k_FlightMaxSeconds = 0.95f;
constexpr float k_ArrivalGrowth = 1.2f, k_ArrivalGrowSeconds = 0.15f, k_ArrivalFadeSeconds = 0.2f;
constexpr float k_CoinLingerSeconds = 5.0f;  // a cleaned-up coin is destroyed this much later

// ---- counting text ----
constexpr float k_CountStartElapsed = 0.95f;
// Divides the elapsed time to give the units added per frame, so the count speeds up as it runs.
constexpr float k_CountSecondsPerUnit = 0.45f;

const Vector3 k_PressPunch{0.2f, 0.2f, 0.2f};

/// Kills what the element has as target or as id, without completing it.
void killElementTweens(const Object& element) {
    TweenEngine& tweens = TweenEngine::Current();
    tweens.KillTarget(element);
    // Reaches tweens that carry the element's id but target another object, such as a coin's
    // arrival scale on its transform.
    tweens.Kill(TweenId(element));
}

void fadeElement(Graphic& element, float alpha, float seconds) {
    // The new fade takes the same id, so the kill has to come first; an older fade left running
    // would also write the alpha.
    killElementTweens(element);
    Tweens::Fade(element, alpha, seconds).SetUpdate(true).SetId(TweenId(element));
}

/// A live copy of the coin template under the template's parent: a flying coin is a rectangle with
/// an image, so the copy takes the template's rectangle and image settings.
UIImage& spawnCoin(const RectTransform& source) {
    GameObject& original = source.GetGameObject();
    GameObject& copy = original.GetScene().CreateGameObjectWith<RectTransform>(original.Name(), source.Parent());
    // Kept inactive until rectangle and image are filled in, so no half-configured coin appears.
    copy.SetActive(false);
    // The cast holds because the object was created with a RectTransform as its transform.
    auto& rect = static_cast<RectTransform&>(copy.GetTransform());
    rect.SetAnchors(source.AnchorMin(), source.AnchorMax());
    rect.SetPivot(source.Pivot());
    rect.SetSizeDelta(source.SizeDelta());
    rect.SetAnchoredPosition3D(source.AnchoredPosition3D());
    rect.SetLocalRotation(source.LocalRotation());
    rect.SetLocalScale(source.LocalScale());

    UIImage& image = copy.AddComponent<UIImage>();
    if (const UIImage* look = original.GetComponent<UIImage>()) {
        image.SpriteName = look->SpriteName;
        image.PreserveAspect = look->PreserveAspect;
        image.SetColor(look->GetColor());
        image.RaycastTarget = look->RaycastTarget;
    }
    copy.SetActive(true);
    return image;
}

using CoinList = std::vector<Ref<UIImage>>;

/// Second stage of the burst: every coin still there flies into `end`, shrinking, and fades out on arrival.
void flyCoins(const CoinList& coins, const Ref<RectTransform>& end, const Vector3& templateScale) {
    // Without a target the coins stay where the scatter left them until removeCoins takes them.
    if (!end) return;
    for (const Ref<UIImage>& coin : coins) {
        if (!coin) continue;
        auto& rect = *coin->GetRectTransform();
        // Keeping the world position avoids a visible jump; the anchored target {0, 0} below is
        // then measured inside the new parent.
        rect.SetParent(end.Get(), /*worldPositionStays*/ true);
        Tweens::Scale(rect, Vector3(k_FlightScale), Random::Range(k_ShrinkMinSeconds, k_ShrinkMaxSeconds));
        Tweens::AnchorPos(rect, {0, 0}, Random::Range(k_FlightMinSeconds, k_FlightMaxSeconds))
            .OnComplete([coin, templateScale] {
                // The coin can be destroyed during its flight, so the Ref is checked again on
                // arrival.
                if (!coin) return;
                // Grows from the flight size to 1.2 times the template's scale, not 1.2 times the
                // flight scale: a template at 1 flies towards 0.3 and swells towards 1.2 as it
                // fades.
                Tweens::Scale(coin->GetTransform(), templateScale * k_ArrivalGrowth, k_ArrivalGrowSeconds)
                    .SetUpdate(true)
                    .SetId(TweenId(*coin));
                Tweens::Fade(*coin, 0.0f, k_ArrivalFadeSeconds).SetUpdate(true).SetId(TweenId(*coin));
            });
    }
}

/// Last stage: the coins that still exist go (destroyed a little later), then the callback.
void removeCoins(const CoinList& coins) {
    for (const Ref<UIImage>& coin : coins) {
        if (!coin) continue;
        killElementTweens(*coin);
        GameObject& object = coin->GetGameObject();
        object.SetActive(false);
        // Detached so that the target's children no longer include the coin while it waits to be
        // destroyed.
        object.GetTransform().SetParent(nullptr);
        object.GetScene().Destroy(object, k_CoinLingerSeconds);
    }
}

}  // namespace

// ---- coins ----

void GameObjectUtility::AnimateCoins(RectTransform& i_Souce, RectTransform& i_End, std::function<void()> i_Callback,
                                     int i_OptionalCount) {
    // Both delayed calls outlive this function and share the list, which is freed once the last of
    // them lets go.
    auto coins = std::make_shared<CoinList>();
    // A count of zero or less spawns nothing, but the delayed calls are still made and the
    // callback still runs.
    for (int i = 0; i < i_OptionalCount; ++i) {
        UIImage& coin = spawnCoin(i_Souce);
        auto& rect = *coin.GetRectTransform();
        const Vector2 offset(Random::Range(-k_BurstSpread, k_BurstSpread),
                             Random::Range(-k_BurstSpread, k_BurstSpread));
        const float spin = static_cast<float>(Random::Range(0, 360));
        rect.SetLocalRotation(rect.LocalRotation() * Math::AngleAxis(spin, Math::k_Forward));
        // The copy sits at the template's anchored position, so the offset scatters coins around
        // the template.
        Tweens::AnchorPos(rect, rect.AnchoredPosition() + offset, Random::Range(k_BurstMinSeconds, k_BurstMaxSeconds));
        coins->emplace_back(&coin);
    }
    const Ref<RectTransform> end(&i_End);
    // Copied now because the template may be gone when the coins arrive.
    const Vector3 templateScale = i_Souce.LocalScale();
    Tweens::DelayedCall(
        k_FlyDelaySeconds, [coins, end, templateScale] { flyCoins(*coins, end, templateScale); },
        /*realTime*/ true);
    // The slowest coin needs 0.3 + 0.95 + 0.2 = 1.45 seconds at normal time scale to wait, fly and
    // fade, so k_CoinBurstSeconds must not be shorter if every arrival is to be seen.
    Tweens::DelayedCall(
        k_CoinBurstSeconds,
        [coins, callback = std::move(i_Callback)] {
            removeCoins(*coins);
            if (callback) callback();
        },
        /*realTime*/ true);
}

// The parameters are taken by value because the coroutine resumes after the caller's own variables
// may be gone. When current and target are equal at the start, the text is left alone and the
// callback runs at once.
Routine GameObjectUtility::AnimateCoinCount(Ref<UIText> i_Text, int i_Current, int i_Target, std::string i_Prefix,
                                            std::string i_Suffix, std::function<void()> i_Callback) {
    // Starting at 0.95 keeps every step above 2 units. The cast to int below drops less than 1, so
    // the count cannot stall.
    float elapsed = k_CountStartElapsed;
    while (i_Current != i_Target) {
        elapsed += Time::DeltaTime();
        // In double: a float holds too few of the ints near the ends of the range, so a count there stalled or
        // rounded past the end. Each step lands between the current value and the target, so it fits an int.
        const double step = elapsed / k_CountSecondsPerUnit;
        const double gap = static_cast<double>(i_Target) - i_Current;
        // From 0 to 10 with frames of 0.02 seconds the first step is 0.97 / 0.45, about 2.16, and
        // the label shows 2, 4, 6, 8, 10. The last gap is closed exactly, so the loop's test for
        // equality is sure to be met.
        i_Current = std::abs(gap) <= step ? i_Target : static_cast<int>(i_Current + std::copysign(step, gap));
        // A label that has gone does not end the count; the callback still comes at the end.
        if (i_Text) i_Text->SetText(i_Prefix + std::to_string(i_Current) + i_Suffix);
        co_await NextFrame();
    }
    if (i_Callback) i_Callback();
}

// ---- buttons ----

void GameObjectUtility::OnPress(Button& i_Button, std::function<void()> i_Action) {
    const Ref<Button> button(&i_Button);
    i_Button.OnClick().AddListener([button, action = std::move(i_Action)] {
        // A second click during the punch would run the action twice (a reward paid twice): ignored.
        if (!button || TweenEngine::Current().IsTweening(TweenId(*button))) return;
        TessalySDKSlim::HapticManager::PlayIfAllowed(HapticType::Selection);
        // The id set here is what the check above looks for. The action waits for the punch to
        // complete, so killing the punch without completing it drops the action. Real time lets
        // buttons respond while the game is paused.
        Tweens::PunchScale(button->GetTransform(), k_PressPunch, k_PressSeconds, /*vibrato*/ 10, /*elasticity*/ 1)
            .SetUpdate(true)
            .SetId(TweenId(*button))
            .OnComplete([action] {
                if (action) action();
            });
    });
}

// ---- sub-tree fades and colours ----

void GameObjectUtility::RectTransformFade(RectTransform* i_RectTransform, float i_EndValue, float i_Duration) {
    if (!i_RectTransform) return;
    const GameObject& root = i_RectTransform->GetGameObject();
    for (UIImage* image : root.GetComponentsInChildren<UIImage>()) fadeElement(*image, i_EndValue, i_Duration);
    for (UIText* label : root.GetComponentsInChildren<UIText>()) fadeElement(*label, i_EndValue, i_Duration);
}

void GameObjectUtility::RectTransformColor(RectTransform* i_Transform, const Color& i_EndValue, float i_Duration) {
    if (!i_Transform) return;
    for (UIImage* image : i_Transform->GetGameObject().GetComponentsInChildren<UIImage>()) {
        // Fades on images use the same id, so a colour change replaces a running fade and the
        // reverse.
        killElementTweens(*image);
        Tweens::ColorTo(*image, i_EndValue, i_Duration).SetUpdate(true).SetId(TweenId(*image));
    }
}

void GameObjectUtility::FadeInBackdrop(const RectTransform* i_Root, float i_Duration) {
    if (!i_Root) return;
    // The alpha read here becomes the end value, so the image must already have its final alpha:
    // one at 0.6 goes from 0 to 0.6. Only the first image found is faded.
    if (UIImage* backdrop = i_Root->GetGameObject().GetComponentInChildren<UIImage>())
        Tweens::Fade(*backdrop, backdrop->Alpha(), i_Duration).From(0.0f).SetUpdate(true);
}

void GameObjectUtility::TransformFade(Transform* i_Transform, float i_EndValue, float i_Duration) {
    if (!i_Transform) return;
    for (MeshRenderer* mesh : i_Transform->GetGameObject().GetComponentsInChildren<MeshRenderer>()) {
        killElementTweens(*mesh);
        // Tweens the alpha through a getter and setter on the material's base colour. The id lets
        // KillTween stop it, leaving the alpha where it stands.
        Tweens::To(
            *mesh, [](MeshRenderer& m) { return m.GetMaterial().BaseColor.a; },
            [](MeshRenderer& m, float alpha) { m.GetMaterial().BaseColor.a = alpha; }, i_EndValue, i_Duration)
            .SetUpdate(true)
            .SetId(TweenId(*mesh));
    }
}

void GameObjectUtility::KillTween(Transform* i_Transform) {
    if (!i_Transform) return;
    for (MeshRenderer* mesh : i_Transform->GetGameObject().GetComponentsInChildren<MeshRenderer>())
        killElementTweens(*mesh);
}

bool GameObjectUtility::IsScaleMagnitudeEqualTo(const RectTransform& i_Rect, float i_Target) {
    const Vector3& s = i_Rect.LocalScale();
    // Compares the product of the three axes, exactly: {2, 1, 1} gives 2, while {2, 0.5, 1}
    // matches 1 just as {1, 1, 1} does.
    return s.x * s.y * s.z == i_Target;
}

// ---- scene-object helpers ----

namespace {
template <class Apply>
void forObjectAndActiveDescendants(GameObject& gameObject, Apply apply) {
    // The object itself is handled directly, whether or not the walk returns it; the address check
    // below keeps it from being handled twice.
    apply(gameObject);
    for (Transform* t : gameObject.GetComponentsInChildren<Transform>())
        if (&t->GetGameObject() != &gameObject) apply(t->GetGameObject());
}
}  // namespace

void GameObjectUtility::SetLayer(GameObject& gameObject, int eLayers) {
    forObjectAndActiveDescendants(gameObject, [eLayers](GameObject& go) { go.SetLayer(eLayers); });
}

void GameObjectUtility::SetTag(GameObject& gameObject, std::string_view tags) {
    // The view is used only during this call, and each object receives a string of its own.
    forObjectAndActiveDescendants(gameObject, [tags](GameObject& go) { go.SetTag(std::string(tags)); });
}

}  // namespace Project::Util
