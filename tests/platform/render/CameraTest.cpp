// World-to-screen and screen-to-ray maths of the camera: left-handed, +Y up, +Z forward, screen
// origin at the bottom-left corner with y up.
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

using namespace engine;

namespace {

// One camera placement and screen: angles are in degrees, Fov is the vertical field of view, and
// Width and Height are in pixels.
struct Pose {
    Vector3 Position;
    Vector3 Euler;
    float Fov;
    int Width, Height;
};

// The camera is created from the scene in a member initialiser, so scene must stay declared before
// it.
struct CameraFixture : ::testing::Test {
    Scene scene;
    Camera& camera = scene.CreateGameObject("cam").AddComponent<Camera>();
    void Place(const Pose& p) {
        camera.GetTransform().SetPosition(p.Position);
        camera.GetTransform().SetEulerAngles(p.Euler);
        camera.SetFieldOfView(p.Fov);
        Camera::SetScreenSize(p.Width, p.Height);
    }
    // The screen size is static and outlives the fixture, so it is put back for whatever test runs
    // next in the same process.
    ~CameraFixture() override { Camera::SetScreenSize(1080, 1920); }
};

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace

TEST_F(CameraFixture, WorldToScreenPointTable) {
    struct Case {
        const char* what;
        Pose pose;
        Vector3 world;
        Vector3 screen;
    };
    // The expected z is the depth along the camera's forward axis, not the distance to the point.
    // At 90 degrees and depth 10 the half height is 10 * tan 45 = 10, so x = 5 lies halfway to the
    // right edge: 500 + 0.5 * 500 = 750. On the 500 by 1000 screen the half width is only 5, so
    // the same point lands on the right edge at 500. The pitch row uses 10 * (0, -sin 30, cos 30),
    // a point at depth 10 straight along the tilted view.
    const Case cases[] = {
        {"straight ahead lands at the centre", {{0, 0, 0}, {0, 0, 0}, 90, 1000, 1000}, {0, 0, 10}, {500, 500, 10}},
        {"+X is right", {{0, 0, 0}, {0, 0, 0}, 90, 1000, 1000}, {5, 0, 10}, {750, 500, 10}},
        {"+Y is up on screen", {{0, 0, 0}, {0, 0, 0}, 90, 1000, 1000}, {0, 5, 10}, {500, 750, 10}},
        {"the frustum edge is the screen edge", {{0, 0, 0}, {0, 0, 0}, 90, 1000, 1000}, {-10, -10, 10}, {0, 0, 10}},
        {"the vertical field of view fixes the horizontal extent with the aspect",
         {{0, 0, 0}, {0, 0, 0}, 90, 500, 1000}, {5, 0, 10}, {500, 500, 10}},
        {"a moved camera", {{1, 2, -3}, {0, 0, 0}, 90, 1000, 1000}, {1, 2, 7}, {500, 500, 10}},
        {"yaw 90 looks along +X, its right is -Z", {{0, 0, 0}, {0, 90, 0}, 90, 1000, 1000}, {10, 0, -5}, {750, 500, 10}},
        {"pitch 30 looks down", {{0, 0, 0}, {30, 0, 0}, 60, 1000, 1000}, {0, -5, 8.660254f}, {500, 500, 10}},
        {"roll 90 turns the camera's right to world up", {{0, 0, 0}, {0, 0, 90}, 90, 1000, 1000}, {0, 5, 10}, {750, 500, 10}},
        {"behind the camera has negative z", {{0, 0, 0}, {0, 0, 0}, 90, 1000, 1000}, {0, 0, -4}, {500, 500, -4}},
    };
    for (const Case& c : cases) {
        Place(c.pose);
        ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, 0.05f, c.what);
    }
}

TEST_F(CameraFixture, ScreenPointToRayGoesBackThroughTheSamePixel) {
    const Pose poses[] = {{{0, 0, 0}, {0, 0, 0}, 60, 1080, 1920},
                          {{3, 7, -12}, {25, 15, 0}, 45, 540, 960},
                          {{-2, 1, 4}, {-10, 200, 5}, 75, 1920, 1080}};
    // Every pose gets all of these pixels, so some fall outside the smaller screens, such as
    // (1079, 1919) on 540 by 960. The mapping has to hold beyond the edges too.
    const Vector2 pixels[] = {{0, 0}, {540, 960}, {1079, 1919}, {100, 1700}, {900, 40}};
    for (const Pose& pose : poses) {
        Place(pose);
        for (const Vector2& px : pixels) {
            const Ray ray = camera.ScreenPointToRay(px);
            EXPECT_NEAR(glm::length(ray.Direction), 1, 1e-5f);
            EXPECT_GT(glm::dot(ray.Direction, camera.GetTransform().Forward()), 0) << "rays go forward";
            // Any distance along the ray must project to the pixel it came from; 0 is the ray's
            // own origin.
            for (float d : {0.0f, 1.0f, 25.0f}) {
                const Vector3 back = camera.WorldToScreenPoint(ray.GetPoint(d));
                EXPECT_NEAR(back.x, px.x, 0.05f);
                EXPECT_NEAR(back.y, px.y, 0.05f);
            }
            const Vector3 onNearPlane = camera.WorldToScreenPoint(ray.Origin);
            EXPECT_NEAR(onNearPlane.z, camera.NearClip(), 1e-4f) << "the ray starts on the near plane";
        }
    }
}

TEST_F(CameraFixture, CentreRayIsForwardAndCornerRaysSpanTheFieldOfView) {
    // With 90 degrees on a square screen the view is 1 unit to each side at depth 1, which makes
    // the corner directions (-1, -1, 1) and (1, 1, 1) before normalising.
    Place({{0, 0, 0}, {0, 0, 0}, 90, 1000, 1000});
    ExpectNear(camera.ScreenPointToRay({500, 500}).Direction, {0, 0, 1}, 1e-5f, "centre");
    ExpectNear(camera.ScreenPointToRay({0, 0}).Direction, glm::normalize(Vector3{-1, -1, 1}), 1e-5f, "bottom-left");
    ExpectNear(camera.ScreenPointToRay({1000, 1000}).Direction, glm::normalize(Vector3{1, 1, 1}), 1e-5f, "top-right");
}

TEST_F(CameraFixture, ScreenToWorldPointInvertsWorldToScreenPoint) {
    Place({{3, 7, -12}, {25, 15, 0}, 45, 540, 960});
    // The depth in z makes the trip reversible; x and y alone would only fix a ray.
    for (const Vector3 world : {Vector3{0, 0, 0}, Vector3{4, -2, 9}, Vector3{-6, 10, 30}}) {
        ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(world)), world, 1e-3f, "round trip");
    }
}

TEST_F(CameraFixture, BadSettingsAreRefusedAndKeepTheOldValues) {
    CaptureSink log;
    camera.SetClipPlanes(0.5f, 50);
    // A near plane of 0 and a far plane in front of the near one are each refused whole, with one
    // log line apiece, hence the count of 2.
    camera.SetClipPlanes(0, 10);
    camera.SetClipPlanes(5, 2);
    EXPECT_EQ(camera.NearClip(), 0.5f);
    EXPECT_EQ(camera.FarClip(), 50);
    EXPECT_EQ(log.Lines().size(), 2u);

    camera.SetFieldOfView(70);
    // NaN compares false with everything, so a plain clamp would let it through. It is refused and
    // 70 stays, whereas the finite 500 below is clamped.
    camera.SetFieldOfView(std::nanf(""));
    EXPECT_EQ(camera.FieldOfView(), 70);
    camera.SetFieldOfView(500);
    EXPECT_EQ(camera.FieldOfView(), 179) << "clamped into 1..179";
}

TEST(CameraMain, PrefersTheMainCameraTagThenTheFirstActiveCamera) {
    Scene scene;
    EXPECT_EQ(Camera::Main(scene), nullptr);
    Camera& first = scene.CreateGameObject("first").AddComponent<Camera>();
    GameObject& tagged = scene.CreateGameObject("tagged");
    tagged.SetTag("MainCamera");
    Camera& main = tagged.AddComponent<Camera>();
    // The tagged camera wins although it was created second; once its object is inactive the
    // search falls back to the first one.
    EXPECT_EQ(Camera::Main(scene), &main);
    tagged.SetActive(false);
    EXPECT_EQ(Camera::Main(scene), &first);
}

TEST_F(CameraFixture, OnScreensNarrowerThanItsMinimumAspectTheViewKeepsItsSides) {
    Place({{0, 0, 0}, {0, 0, 0}, 50, 1080, 1920});
    camera.SetMinAspect(1080.0f / 1920);
    // Taken before the screen changes: the middle of the left edge at depth 10, where x is about
    // -10 * tan 25 * 0.5625 = -2.62.
    const Vector3 leftEdge = camera.ScreenToWorldPoint({0, 960, 10});
    EXPECT_FLOAT_EQ(camera.EffectiveFieldOfView(), 50) << "at the minimum aspect the authored view holds";

    // The aspect drops from 0.5625 to about 0.4615, so to keep the sides the tangent of the half
    // angle grows by 0.5625 / 0.4615 = 1.219, which takes the vertical view from 50 to about 59
    // degrees.
    Camera::SetScreenSize(1080, 2340);
    EXPECT_NEAR(camera.WorldToScreenPoint(leftEdge).x, 0, 0.01) << "the same left edge on a taller phone";
    EXPECT_GT(camera.EffectiveFieldOfView(), 50);
    const Ray ray = camera.ScreenPointToRay({0, 1170});
    // The ray is slanted and starts on the near plane, so the distance to the plane z = 10 is the
    // remaining z divided by the direction's z. Pixel y 1170 is half of 2340.
    EXPECT_NEAR(ray.GetPoint((10 - ray.Origin.z) / ray.Direction.z).x, leftEdge.x, 1e-3) << "presses agree with the drawing";

    Camera::SetScreenSize(1920, 1080);
    EXPECT_FLOAT_EQ(camera.EffectiveFieldOfView(), 50) << "wider screens keep the authored view";
    camera.SetMinAspect(0);
    Camera::SetScreenSize(1080, 2340);
    EXPECT_FLOAT_EQ(camera.EffectiveFieldOfView(), 50) << "off by default";
}
