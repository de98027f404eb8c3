// Exploding objects on real physics: recording the pieces, bursting by the explosion impulse,
// bursting again from the recorded places, and the intact model coming back.
#include <gtest/gtest.h>

#include "config/GameConfig.h"
#include "gameplay/BallBurstCrate.h"
#include "gameplay/ExplodingObjectBase.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"
#include "support/GameFixture.h"

using TessalySDKSlim::ExplodingObjectBase;
using engine::Vector3;

namespace {

// Drives an exploding object through the physics engine and compares velocities, poses and active
// states with values worked out by hand. The fixture's builder puts an intact model beside three
// small boxes, lets the test wire up references while everything is inactive, then activates the
// root so that creation runs on the finished setup. Tests then call Explode, or throw bodies at
// the crate, and read the pieces back. These local places position the boxes and also serve as the
// expected recorded positions and the starting points for the expected velocities, so changing one
// moves both sides together.
const std::vector<Vector3> k_Places{{-0.4f, 0, 0}, {0.4f, 0, 0}, {0, 0.4f, 0.1f}};

class ExplodingObjectTest : public test::GameFixture {
protected:
    ExplodingObjectTest() { UseHost(); }

    /// "Crate" at (0, 2, 0): "Model", and "Exploded Model" with three 1 kg box pieces; built
    /// inactive, so `prepare` runs before anything wakes (as template authoring does).
    template <class Kind = ExplodingObjectBase>
    Kind& crate(const std::function<void(ExplodingObjectBase&)>& prepare) {
        engine::Scene& scene = GetScene();
        engine::GameObject& root = scene.CreateGameObject("Crate");
        root.SetActive(false);
        root.GetTransform().SetPosition({0, 2, 0});
        scene.CreateGameObject("Model", &root.GetTransform()).AddComponent<engine::BoxCollider>();
        engine::GameObject& exploded = scene.CreateGameObject("Exploded Model", &root.GetTransform());
        for (std::size_t i = 0; i < k_Places.size(); ++i) {
            engine::GameObject& piece = scene.CreateGameObject("Piece" + std::to_string(i), &exploded.GetTransform());
            piece.GetTransform().SetLocalPosition(k_Places[i]);
            piece.AddComponent<engine::BoxCollider>().SetSize({0.2f, 0.2f, 0.2f});
            // Piece 1 starts without a body, so a count of three recorded bodies is only reached
            // if recording adds the missing one.
            if (i != 1) piece.AddComponent<engine::Rigidbody>().SetUseGravity(false);  // one gets its body recorded
        }
        auto& object = root.AddComponent<Kind>();
        // Equal bounds leave a single possible force, 6, which is what lets expectedVelocity
        // predict an exact speed.
        object.ExplosionForceRange = {6, 6};
        object.ExplosionRadius = 5;
        // The component exists but has not woken yet, so whatever the test leaves unset here is
        // still unset when creation runs.
        prepare(object);
        root.SetActive(true);
        return object;
    }
    // Error texts in logging order; comparing the whole list catches an extra error as well as a
    // missing one.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& line : Logs.Lines())
            if (line.Level == engine::LogLevel::Error) out.push_back(line.Text);
        return out;
    }
    static std::vector<Vector3> velocities(const ExplodingObjectBase& object) {
        std::vector<Vector3> v;
        for (const auto& piece : object.ExplodedModelPieces) v.push_back(piece->Velocity());
        return v;
    }
    /// The explosion impulse on a 1 kg piece, from its recorded place.
    static Vector3 expectedVelocity(const ExplodingObjectBase& object, std::size_t i, const Vector3& center) {
        // Starts from the recorded place, not from where the piece is now, so a piece pushed from
        // a drifted position fails the comparison.
        const Vector3 com = object.GetTransform().TransformPoint(k_Places[i]);
        const float d = glm::length(com - center);
        // The push falls off linearly with distance, and on 1 kg the impulse equals the velocity.
        // With the centre at (0.2, 1.2, -0.3), piece 0 sits at (-0.4, 2, 0), so d is about 1.044
        // and the speed 6 * (1 - 1.044 / 5), about 4.75. The centre must not coincide with a
        // piece, which has no direction to normalize, and must lie within the radius, or the
        // factor turns negative.
        return glm::normalize(com - center) * object.ExplosionForceRange.x * (1 - d / object.ExplosionRadius);
    }
};

}  // namespace

TEST_F(ExplodingObjectTest, SetRefsRecordsThePiecesInChildOrderAndCreationShowsTheIntactModel) {
    ExplodingObjectBase& object = crate([](ExplodingObjectBase& o) { o.SetRefs(); });
    ASSERT_TRUE(object.Model);
    ASSERT_TRUE(object.ExplodedModel);
    EXPECT_EQ(object.Model->Name(), "Model");
    ASSERT_EQ(object.ExplodedModelPieces.size(), 3u);
    EXPECT_EQ(object.ExplodedModelPiecesPos, k_Places);
    // Bodies and places are matched by index, so the order of the names matters as much as the
    // count. Until a burst the pieces stay kinematic.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(object.ExplodedModelPieces[i]->Name(), "Piece" + std::to_string(i));
        EXPECT_TRUE(object.ExplodedModelPieces[i]->IsKinematic());
    }
    EXPECT_TRUE(object.Model->ActiveSelf());
    EXPECT_FALSE(object.ExplodedModel->ActiveSelf());
    EXPECT_TRUE(errors().empty());
}

// Both models are assigned but SetRefs is skipped, so the piece lists are empty when the object
// wakes. Creation has to fill them itself, with the same result as the prepared case, and log
// exactly one error.
TEST_F(ExplodingObjectTest, PiecesNotRecordedInTheTemplateAreRecordedAtCreationWithAnError) {
    ExplodingObjectBase& object = crate([](ExplodingObjectBase& o) {
        o.Model = engine::FindDeepChild(o.GetTransform(), "Model")->GetGameObject();
        o.ExplodedModel = engine::FindDeepChild(o.GetTransform(), "Exploded Model")->GetGameObject();
    });
    EXPECT_EQ(object.ExplodedModelPieces.size(), 3u);
    EXPECT_EQ(object.ExplodedModelPiecesPos, k_Places);
    EXPECT_EQ(errors(), std::vector<std::string>{"CrateYou should prebake the explosion lists"});
}

// With no references set, waking cannot hide the exploded model, so it is still active as built.
// Explode must then return without touching anything or logging an error.
TEST_F(ExplodingObjectTest, MissingPartsMakeCreationAndExplodeDoNothing) {
    ExplodingObjectBase& object = crate([](ExplodingObjectBase&) {});
    engine::GameObject& exploded = engine::FindDeepChild(object.GetTransform(), "Exploded Model")->GetGameObject();
    object.Explode({0, 0, 0});
    EXPECT_TRUE(exploded.ActiveSelf()) << "untouched";
    EXPECT_TRUE(object.ExplodedModelPieces.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(ExplodingObjectTest, EveryPieceGetsExactlyTheExplosionImpulseWithoutSideForceOrSpin) {
    ExplodingObjectBase& object = crate([](ExplodingObjectBase& o) { o.SetRefs(); });
    // Off the crate's axes on purpose: every piece gets a push with x, y and z parts, so an error
    // in any one component shows up.
    const Vector3 center{0.2f, 1.2f, -0.3f};
    object.Explode(center);
    EXPECT_FALSE(object.Model->ActiveSelf());
    EXPECT_TRUE(object.ExplodedModel->ActiveSelf());
    // No step runs between Explode and these reads, so the impulse must already be visible in the
    // velocity, before gravity or contacts can change it.
    for (std::size_t i = 0; i < 3; ++i) {
        const engine::Rigidbody& piece = *object.ExplodedModelPieces[i];
        EXPECT_FALSE(piece.IsKinematic());
        EXPECT_NEAR(glm::length(piece.Velocity() - expectedVelocity(object, i, center)), 0, 1e-4f) << piece.Name();
        EXPECT_NEAR(glm::length(piece.AngularVelocity()), 0, 1e-6f) << piece.Name();
    }
}

TEST_F(ExplodingObjectTest, ASecondBurstStartsEveryPieceAgainFromItsRecordedPlace) {
    ExplodingObjectBase& object = crate([](ExplodingObjectBase& o) { o.SetRefs(); });
    // The first burst adds sideways speed and spin so that there is something to clear. Both are
    // set back to zero before the second one, which makes its velocities predictable again and
    // exposes any motion carried over.
    object.HorizontalForce = 2;
    object.Torque = 3;
    const Vector3 center{0, 1.5f, 0};
    object.Explode(center);
    RunFor(0.5);  // the pieces fly off, turning
    object.HorizontalForce = 0;
    object.Torque = 0;
    object.Explode(center);
    for (std::size_t i = 0; i < 3; ++i) {
        const engine::Rigidbody& piece = *object.ExplodedModelPieces[i];
        EXPECT_NEAR(glm::length(piece.GetTransform().LocalPosition() - k_Places[i]), 0, 1e-5f) << piece.Name();
        EXPECT_LT(engine::Math::Angle(piece.GetTransform().LocalRotation(), engine::Quaternion(1, 0, 0, 0)), 1e-3f);
        EXPECT_NEAR(glm::length(piece.Velocity() - expectedVelocity(object, i, center)), 0, 1e-4f)
            << piece.Name() << ": pushed from its place, with nothing left of the first flight";
        EXPECT_NEAR(glm::length(piece.AngularVelocity()), 0, 1e-6f) << piece.Name();
    }
    // The transform alone could look right while the physics body still sits where the first
    // flight ended. Pieces 0 and 1 leave at about 5.2 units per second, roughly 0.1 in a 0.02 s
    // step, so 0.2 leaves room for the step but not for half a second of flight.
    Step();
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(glm::length(object.ExplodedModelPieces[i]->GetTransform().LocalPosition() - k_Places[i]), 0, 0.2f)
            << "the first physics step starts from the recorded place";
}

TEST_F(ExplodingObjectTest, SideForceAndSpinStayWithinTheirBounds) {
    ExplodingObjectBase& object = crate([](ExplodingObjectBase& o) { o.SetRefs(); });
    // With no explosion force, whatever velocity remains comes from the side force alone, at most
    // 2 on a 1 kg piece.
    object.ExplosionForceRange = {0, 0};
    object.HorizontalForce = 2;
    object.Torque = 3;
    object.Explode({0, 0, 0});
    bool anySide = false;
    for (const auto& piece : object.ExplodedModelPieces) {
        const Vector3 v = piece->Velocity();
        EXPECT_LE(std::abs(v.x), 2 + 1e-4f);
        EXPECT_NEAR(v.y, 0, 1e-5f) << "only along world right";
        EXPECT_NEAR(v.z, 0, 1e-5f);
        // The side force may come out close to zero for one piece, so it is enough that some piece
        // moves sideways, while each must spin.
        anySide = anySide || std::abs(v.x) > 1e-3f;
        EXPECT_GT(glm::length(piece->AngularVelocity()), 0);
    }
    EXPECT_TRUE(anySide);
}

TEST_F(ExplodingObjectTest, DisablingOrResettingBringsTheIntactModelBack) {
    ExplodingObjectBase& object = crate([](ExplodingObjectBase& o) { o.SetRefs(); });
    object.Explode({0, 1, 0});
    object.OnCoreLoop_Reset();
    EXPECT_TRUE(object.Model->ActiveSelf());
    EXPECT_FALSE(object.ExplodedModel->ActiveSelf());

    // The second round ends the burst by disabling the object instead of resetting it, and after
    // some flight, so both ways back are covered.
    object.Explode({0, 1, 0});
    RunFor(0.2);
    object.GetGameObject().SetActive(false);
    EXPECT_TRUE(object.Model->ActiveSelf());
    EXPECT_FALSE(object.ExplodedModel->ActiveSelf());
    // Waking again must not bring the burst back: the intact model has to stay shown through the
    // next frame.
    object.GetGameObject().SetActive(true);
    Step();
    EXPECT_TRUE(object.Model->ActiveSelf());
    EXPECT_FALSE(object.ExplodedModel->ActiveSelf());
}

TEST_F(ExplodingObjectTest, ABurstCrateBurstsWhereTheFirstBallHitsItAndLetsTheNextOnesThrough) {
    auto& object = crate<Project::Core::BallBurstCrate>([](ExplodingObjectBase& o) {
        o.SetRefs();
        o.GetGameObject().AddComponent<engine::BoxCollider>();
    });
    // Bodies from the left, along x at the crate's height, each in a lane of its own.
    const auto launch = [&](int layer, float lane) -> engine::Rigidbody& {
        engine::GameObject& thrown = GetScene().CreateGameObject("Thrown");
        thrown.SetLayer(layer);
        thrown.GetTransform().SetPosition({-3, 2, lane});
        thrown.AddComponent<engine::SphereCollider>().SetRadius(0.1f);
        auto& body = thrown.AddComponent<engine::Rigidbody>();
        // Without gravity a body stays at height 2 and covers 6 units in the second each throw is
        // given, from x = -3 to x = 3 if nothing stops it. Ending below -0.5 therefore means it
        // was stopped, and above 2 that it went through.
        body.SetUseGravity(false);
        body.SetVelocity({6, 0, 0});
        return body;
    };
    constexpr int k_Ball = static_cast<int>(Project::Core::eLayers::Ball);

    // The order of the throws matters: the prop has to meet the intact crate, the first ball has
    // to burst it, and only then can the last ball show that the way is free.
    const engine::Rigidbody& prop = launch(0, -0.3f);
    RunFor(1);
    EXPECT_FALSE(object.IsBurst()) << "only a ball bursts it";
    EXPECT_LT(prop.GetTransform().Position().x, -0.5f) << "the crate stood in its way";

    const engine::Rigidbody& first = launch(k_Ball, 0.3f);
    RunFor(1);
    EXPECT_TRUE(object.IsBurst());
    EXPECT_FALSE(object.Model->ActiveSelf());
    EXPECT_TRUE(object.ExplodedModel->ActiveSelf());
    EXPECT_LT(first.GetTransform().Position().x, -0.5f) << "the first ball still bounces off it";

    const engine::Rigidbody& next = launch(k_Ball, 0);
    RunFor(1);
    EXPECT_GT(next.GetTransform().Position().x, 2) << "the next ball passes where the crate stood";
    EXPECT_TRUE(errors().empty());
}
