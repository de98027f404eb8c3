#pragma once
// A scene with one root canvas and the canvas system, for the UI tests.
//
// The canvas uses a constant scale of 1 on a 1000 x 800 screen unless a test says otherwise, so
// canvas units are screen pixels and expected numbers stay readable.
#include <gtest/gtest.h>

#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UI.h"

namespace uitest {

using namespace engine;

struct RectSetup {
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    Vector2 AnchoredPosition{0, 0};
    Vector2 SizeDelta{100, 100};
};

class UIFixture : public ::testing::Test {
protected:
    UIFixture() {
        Log::SetConsoleEnabled(false);
        canvas.ScaleMode = CanvasScaleMode::ConstantPixelSize;
        ui.SetScreenSize({1000, 800});
        ui.Layout();  // places the canvas on the screen, as every frame does
    }
    ~UIFixture() override { Log::SetConsoleEnabled(true); }

    /// A UI object under `parent` (the canvas when null) placed as `setup` says.
    RectTransform& Make(const std::string& name, const RectSetup& setup, Transform* parent = nullptr) {
        GameObject& go = scene.CreateGameObjectWith<RectTransform>(name, parent ? parent : &canvasRect);
        auto& rect = static_cast<RectTransform&>(go.GetTransform());
        rect.SetAnchors(setup.AnchorMin, setup.AnchorMax);
        rect.SetPivot(setup.Pivot);
        rect.SetSizeDelta(setup.SizeDelta);
        rect.SetAnchoredPosition(setup.AnchoredPosition);
        return rect;
    }
    /// An image that catches presses, centred at `center` of the screen with `size`.
    UIImage& Box(const std::string& name, Vector2 center, Vector2 size, Transform* parent = nullptr) {
        RectTransform& rect = Make(name, {{0, 0}, {0, 0}, {0.5f, 0.5f}, center, size}, parent);
        return rect.GetGameObject().AddComponent<UIImage>();
    }
    /// The screen-space bounds of a rectangle after a layout: min and max corner.
    std::pair<Vector2, Vector2> ScreenBounds(RectTransform& rect) {
        ui.Layout();
        const auto corners = rect.WorldCorners();
        Vector2 min{1e9f}, max{-1e9f};
        for (const Vector3& c : corners) {
            min = glm::min(min, Vector2(c));
            max = glm::max(max, Vector2(c));
        }
        return {min, max};
    }

    CaptureSink logs;
    Scene scene;
    GameObject& canvasObject = scene.CreateGameObjectWith<RectTransform>("Canvas");
    RectTransform& canvasRect = static_cast<RectTransform&>(canvasObject.GetTransform());
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    CanvasSystem ui{scene};
};

inline ::testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), Vector2(tolerance))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << "), expected (" << expected.x
                                         << ", " << expected.y << ")";
}

}  // namespace uitest
