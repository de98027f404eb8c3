// Hit testing order and the pointer flow: down, up and click reach the right objects.
#include <string>
#include <vector>

#include "UIFixture.h"

using namespace uitest;

namespace {

/// Records the pointer events it receives as "<object>:<event>".
class PointerSpy : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
    DEFLECT_COMPONENT(PointerSpy)
    std::vector<std::string>* Log = nullptr;
    // Each handler writes through Log without a check, so a test must set it before the first
    // press reaches the object.
    void OnPointerDown(const PointerEvent&) override { Log->push_back(Name() + ":down"); }
    void OnPointerUp(const PointerEvent&) override { Log->push_back(Name() + ":up"); }
    void OnPointerClick(const PointerEvent&) override { Log->push_back(Name() + ":click"); }
};

class Pointer : public UIFixture {
protected:
    // One log for all buttons and spies of a test, so the order of events across objects can be
    // compared as well as their number.
    std::vector<std::string> events;
    /// The name of the object of the topmost raycast target at the point, or "" for none.
    std::string TopAt(Vector2 p) {
        // Hits are sorted front first. A miss becomes an empty string, so tests compare names
        // without handling an empty list themselves.
        const auto hits = ui.RaycastAll(p);
        return hits.empty() ? std::string() : hits.front()->Name();
    }
    // The image gives the button an area that can be hit. The listeners capture the name by value,
    // because they run long after the reference passed in here may have gone.
    Button& ButtonAt(const std::string& name, Vector2 center, Vector2 size = {200, 100}) {
        UIImage& image = Box(name, center, size);
        Button& button = image.GetGameObject().AddComponent<Button>();
        button.OnDown().AddListener([this, name] { events.push_back(name + ":down"); });
        button.OnUp().AddListener([this, name] { events.push_back(name + ":up"); });
        button.OnClick().AddListener([this, name] { events.push_back(name + ":click"); });
        return button;
    }
    // The same id has to be used for both calls, as it ties a release to its press.
    void Tap(Vector2 down, Vector2 up, int id = 0) {
        ui.PointerDown(id, down);
        ui.PointerUp(id, up);
    }
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(Pointer, HitsGoFrontToBack) {
    UIImage& back = Box("back", {500, 400}, {400, 400});
    Box("front", {500, 400}, {100, 100});
    UIImage& child = Box("child", {0, 0}, {50, 50}, back.GetRectTransform());
    // The anchor is moved to the parent's centre before the offset is set, so (150, 150) counts
    // from (500, 400) and puts the child at (650, 550), inside the back image's corner.
    child.GetRectTransform()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    child.GetRectTransform()->SetAnchoredPosition({150, 150});
    EXPECT_EQ(TopAt({500, 400}), "front") << "a later sibling is drawn over an earlier one and is hit first";
    EXPECT_EQ(TopAt({650, 550}), "child") << "a child is drawn over its parent and is hit first";
    EXPECT_EQ(TopAt({400, 300}), "back") << "where nothing covers it, the back image is hit";
    // The child spans 625 to 675 and is not under this point, which leaves the front and back
    // images.
    EXPECT_EQ(ui.RaycastAll({500, 400}).size(), 2u) << "every target under the point, front first";
    EXPECT_EQ(TopAt({900, 100}), "") << "nothing outside the images";
}

// Each step undoes its change before the next, so one cause at a time hides the front image. Only
// the alpha of 0 stays, which is harmless because transparency does not affect hits.
TEST_F(Pointer, OnlyActiveRaycastTargetsOutsideBlockingGroupsAreHit) {
    Box("back", {500, 400}, {400, 400});
    UIImage& front = Box("front", {500, 400}, {100, 100});
    front.RaycastTarget = false;
    EXPECT_EQ(TopAt({500, 400}), "back") << "a graphic that is not a raycast target lets the press through";
    front.RaycastTarget = true;
    front.SetAlpha(0);
    EXPECT_EQ(TopAt({500, 400}), "front") << "a transparent raycast target still catches presses";
    front.GetGameObject().SetActive(false);
    EXPECT_EQ(TopAt({500, 400}), "back") << "an inactive object is not hit";
    front.GetGameObject().SetActive(true);
    front.SetEnabled(false);
    EXPECT_EQ(TopAt({500, 400}), "back") << "a disabled graphic is not hit";
    front.SetEnabled(true);
    front.GetGameObject().AddComponent<CanvasGroup>().BlocksRaycasts = false;
    EXPECT_EQ(TopAt({500, 400}), "back") << "a canvas group that does not block raycasts hides its subtree from hits";
}

TEST_F(Pointer, HigherSortOrderCanvasesAreHitFirst) {
    Box("low", {500, 400}, {200, 200});
    GameObject& overlayObject = scene.CreateGameObjectWith<RectTransform>("Overlay");
    Canvas& overlay = overlayObject.AddComponent<Canvas>();
    // One canvas unit is then one pixel, so the box given the same numbers lands exactly over the
    // other one.
    overlay.ScaleMode = CanvasScaleMode::ConstantPixelSize;
    Box("high", {500, 400}, {200, 200}, &overlayObject.GetTransform());
    // The overlay was created later and would otherwise be expected in front, so raising the first
    // canvas shows that sort order outranks creation order.
    canvas.SortOrder = 5;
    EXPECT_EQ(TopAt({500, 400}), "low") << "the canvas with the higher sort order is in front, whatever the creation order";
    overlay.SortOrder = 6;
    EXPECT_EQ(TopAt({500, 400}), "high");
}

TEST_F(Pointer, ButtonsHearDownUpAndClickOnlyWhenReleasedOverThem) {
    ButtonAt("play", {500, 400});
    EXPECT_TRUE(ui.PointerDown(0, {500, 400})) << "a press on a button is taken by the UI";
    // The release is at another point of the same button, which spans 400 to 600 by 350 to 450, so
    // a click needs the same object and not the same position.
    EXPECT_TRUE(ui.PointerUp(0, {520, 410}));
    EXPECT_EQ(events, (Events{"play:down", "play:up", "play:click"})) << "released over the button: down, up, then click";

    events.clear();
    Tap({500, 400}, {900, 100});
    EXPECT_EQ(events, (Events{"play:down", "play:up"})) << "released away from it: up without a click";

    events.clear();
    // Added only now, so the earlier releases had no second button to meet. It spans 100 to 300 by
    // 50 to 150, and the release lands in its middle.
    ButtonAt("other", {200, 100});
    Tap({500, 400}, {200, 100});
    EXPECT_EQ(events, (Events{"play:down", "play:up"})) << "released over another button: neither clicks";
}

TEST_F(Pointer, NonInteractableButtonsSwallowPressesSilently) {
    Button& play = ButtonAt("play", {500, 400});
    play.SetInteractable(false);
    // The return value says whether the UI took the press. It has to be true even for an inert
    // button, or the press would go on to the scene behind it.
    EXPECT_TRUE(ui.PointerDown(0, {500, 400})) << "the press still lands on the UI, not on the scene behind";
    ui.PointerUp(0, {500, 400});
    EXPECT_TRUE(events.empty()) << "a non-interactable button raises nothing";
    EXPECT_EQ(play.CurrentTint(true), play.DisabledColor) << "and shows its dimmed look";

    // The button's own switch is turned back on first, so that the group is the only thing left to
    // make it inert. The group sits on the button's own object, which shows that a group also
    // covers the object it is on.
    play.SetInteractable(true);
    play.GetGameObject().AddComponent<CanvasGroup>().Interactable = false;
    Tap({500, 400}, {500, 400});
    EXPECT_TRUE(events.empty()) << "a non-interactable canvas group above makes its buttons inert";
    EXPECT_FALSE(play.IsInteractable());
}

TEST_F(Pointer, PressesGoToTheNearestHandlerAbove) {
    Button& play = ButtonAt("play", {500, 400});
    UIText& label = play.GetGameObject().AddComponent<UIText>();  // a label on the button's own object
    label.SetText("PLAY");
    // The icon is the topmost hit at the button's centre but handles nothing itself, so the press
    // has to climb to its parent.
    RectTransform& icon = Make("icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}}, &play.GetTransform());
    icon.GetGameObject().AddComponent<UIImage>();
    Tap({500, 400}, {500, 400});
    EXPECT_EQ(events, (Events{"play:down", "play:up", "play:click"})) << "a press on a child image reaches the button above it";

    events.clear();
    PointerSpy& spy = icon.GetGameObject().AddComponent<PointerSpy>();
    spy.Log = &events;
    Tap({500, 400}, {500, 400});
    // The button's events are absent as well: the search stops at the first handler and does not
    // pass the press further up.
    EXPECT_EQ(events, (Events{"icon:down", "icon:up", "icon:click"})) << "a handler on the hit object itself comes first";

    events.clear();
    Box("blocker", {100, 100}, {100, 100});
    EXPECT_TRUE(ui.PointerDown(1, {100, 100})) << "an image with no handler above still takes the press from the scene";
    EXPECT_TRUE(ui.PointerUp(1, {100, 100}));
    EXPECT_TRUE(events.empty());
    // The release gives the same answer as its press, so the scene gets both halves of the gesture
    // or neither.
    EXPECT_FALSE(ui.PointerDown(2, {900, 700})) << "a press on no UI element is handed back";
    EXPECT_FALSE(ui.PointerUp(2, {900, 700}));
}

TEST_F(Pointer, PressedTintFollowsThePointerInAndOut) {
    Button& play = ButtonAt("play", {500, 400});
    // Pointer 3 is used without any earlier ones, so the tint cannot depend on pointer 0. The
    // press is remembered while the pointer is away, which is why moving back restores the pressed
    // colour without a new press.
    ui.PointerDown(3, {500, 400});
    EXPECT_EQ(play.CurrentTint(true), play.PressedColor) << "held with the pointer over it";
    ui.PointerMove(3, {900, 700});
    EXPECT_EQ(play.CurrentTint(true), play.NormalColor) << "dragged off: back to normal";
    ui.PointerMove(3, {510, 400});
    EXPECT_EQ(play.CurrentTint(true), play.PressedColor) << "dragged back on";
    ui.PointerUp(3, {510, 400});
    EXPECT_EQ(play.CurrentTint(true), play.NormalColor) << "released";
}

TEST_F(Pointer, PointersAreIndependent) {
    ButtonAt("left", {200, 400});
    ButtonAt("right", {800, 400});
    ui.PointerDown(0, {200, 400});
    ui.PointerDown(1, {800, 400});
    ui.PointerUp(1, {800, 400});
    // Pointer 0 pressed the left button but is released over the right one. The left button hears
    // the up without a click, and the right one hears nothing, having been released by pointer 1
    // already.
    ui.PointerUp(0, {800, 400});
    EXPECT_EQ(events, (Events{"left:down", "right:down", "right:up", "right:click", "left:up"}))
        << "each finger's press is released and clicked on its own";
}

TEST_F(Pointer, ListenersCanRemoveThemselvesWhileRaised) {
    Button& play = ButtonAt("play", {500, 400});
    int clicks = 0;
    std::uint64_t id = 0;
    // The listener captures the id by reference because AddListener returns it only after the
    // listener has been made. By the time of the first click it holds the real value.
    id = play.OnClick().AddListener([&] {
        ++clicks;
        play.OnClick().RemoveListener(id);
    });
    Tap({500, 400}, {500, 400});
    Tap({500, 400}, {500, 400});
    EXPECT_EQ(clicks, 1) << "a listener removed during its own call does not run again";
    // This also removes the click listener that ButtonAt added. Down and up keep their own lists
    // and are untouched.
    play.OnClick().RemoveAllListeners();
    events.clear();
    Tap({500, 400}, {500, 400});
    EXPECT_EQ(events, (Events{"play:down", "play:up"})) << "with every click listener removed only down and up remain";
}
