// The authored ball, effect, thrower and obstacle templates load without a fault and carry what
// the game relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "gameplay/CollisionCallback.h"
#include "gameplay/DynamicObjects.h"
#include "gameplay/ImpactCreator.h"
#include "gameplay/RigidbodyCollision.h"
#include "gameplay/ObjectsRig.h"
#include "platform/animation/Animator.h"
#include "platform/assets/AssetStore.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"

using Project::Core::eLayers;

namespace {

// Fixture that builds templates in a scene and reads the log for the errors they cause.
class TemplatesTest : public test::ObjectsRig {
protected:
    // Returns the texts instead of a count, so a failed comparison with an empty list prints the
    // errors themselves.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& line : Logs.Lines())
            if (line.Level == engine::LogLevel::Error) out.push_back(line.Text);
        return out;
    }
    // Walks the whole tree below `t`. It uses EXPECT, so one run names every object on a wrong
    // layer and not just the first.
    static void everyObjectOnLayer(const engine::Transform& t, int layer) {
        EXPECT_EQ(t.GetGameObject().Layer(), layer) << t.Name();
        for (const engine::Transform* child : t.Children()) everyObjectOnLayer(*child, layer);
    }
};

}  // namespace

TEST_F(TemplatesTest, EveryTemplateLoadsWithoutAFault) {
    for (const char* path :
         {"templates/Ball.json", "templates/Thrower.json", "templates/fx/VFX_ImpactGround.json",
          "templates/fx/VFX_BasicRiffle.json", "templates/fx/ConfettiDirectionalRainbow.json",
          "templates/obstacles/TurningPlank.json", "templates/obstacles/SlidingBlock.json",
          "templates/obstacles/TurningPlankWithTarget.json", "templates/obstacles/SlidingBlockWithTarget.json"}) {
        Make(path);
        EXPECT_EQ(errors(), std::vector<std::string>{}) << path;
        // Cleared after each template, so an error is blamed on the template that caused it and
        // the check after the run sees only new lines.
        Logs.Clear();
    }
    // All nine templates are still in the scene and run together here.
    RunFor(1);
    EXPECT_EQ(errors(), std::vector<std::string>{}) << "nor when they run";
}

TEST_F(TemplatesTest, EveryShippedTemplateLoadsWithoutAnErrorLineAndNamesItsLayers) {
    // A store of its own on the default root, so the folder walked below and the templates loaded
    // come from the same place.
    engine::AssetStore store(engine::AssetStore::DefaultRoot());
    const std::filesystem::path root = store.Root() / "templates";
    int loaded = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        // The store takes paths relative to its root with forward slashes on every platform:
        // <root>/templates/fx/A.json becomes templates/fx/A.json.
        const std::string path = std::filesystem::relative(entry.path(), store.Root()).generic_string();
        EXPECT_TRUE(store.LoadTemplate(path)) << path;
        std::ifstream file(entry.path());
        // The raw text is read as well, because the layer rule is about how the file is written.
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        // Matches "layer": 3 with or without spaces, but not a quoted name such as "layer":
        // "Ball".
        EXPECT_FALSE(std::regex_search(text, std::regex(R"("layer"\s*:\s*[0-9])"))) << path << " gives a layer by number";
        ++loaded;
    }
    // Without this, an empty folder would pass, since the loop would have nothing to check.
    EXPECT_GT(loaded, 20);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(TemplatesTest, TheBallIsAFastSphereOnLayerBallWithItsRelays) {
    engine::GameObject& ball = Make("templates/Ball.json");
    EXPECT_EQ(ball.Layer(), static_cast<int>(eLayers::Ball));
    ASSERT_NE(ball.GetComponent<engine::SphereCollider>(), nullptr);
    const auto* body = ball.GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // A fast ball can cross a thin collider between two steps; continuous detection catches such
    // hits.
    EXPECT_EQ(body->CollisionDetectionMode(), engine::CollisionDetection::Continuous);
    EXPECT_NE(ball.GetComponent<Project::Util::CollisionCallback>(), nullptr);
    EXPECT_NE(ball.GetComponent<Project::Util::RigidbodyCollision>(), nullptr);
}

TEST_F(TemplatesTest, ObstaclesAreKinematicAndOnLayerDynamicsThroughout) {
    for (const char* path : {"templates/obstacles/TurningPlank.json", "templates/obstacles/SlidingBlock.json"}) {
        engine::GameObject& root = Make(path);
        // Each object has its own layer, so a child left on another one would go unnoticed if only
        // the root were checked.
        everyObjectOnLayer(root.GetTransform(), static_cast<int>(eLayers::Dynamics));
        const auto* obstacle = root.GetComponent<Project::Core::DynamicObjects>();
        ASSERT_NE(obstacle, nullptr) << path;
        // Compares pointers: the outline must be the one on the root itself, not one on a child.
        EXPECT_EQ(obstacle->Outliner(), root.GetComponent<engine::Outline>()) << path;
        // A kinematic body is not pushed by the balls that hit it.
        EXPECT_TRUE(root.GetComponent<engine::Rigidbody>()->IsKinematic()) << path;
    }
}

TEST_F(TemplatesTest, ConfettiIsNamedForTheGoalAndTheGroundImpactIsShortLived) {
    engine::GameObject& confetti = Make("templates/fx/ConfettiDirectionalRainbow.json");
    EXPECT_EQ(confetti.Name(), "ConfettiDirectionalRainbow");
    // Loading must not start the confetti, whereas the impact below has to emit at once because it
    // soon disappears.
    EXPECT_FALSE(confetti.GetComponent<engine::ParticleEffect>()->IsEmitting()) << "waits for the goal";
    engine::GameObject& impact = Make("templates/fx/VFX_ImpactGround.json");
    EXPECT_TRUE(impact.GetComponent<engine::ParticleEffect>()->IsEmitting());
    EXPECT_NE(impact.GetComponent<Project::Util::ImpactCreator>(), nullptr);
}

TEST_F(TemplatesTest, TheThrowerHasItsThreeStatesAndTriggers) {
    // The object stays in the scene after this expression, so the animator pointer remains usable.
    auto* animator = Make("templates/Thrower.json").GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->Controller().Problems().empty());
    // The animator is stepped once before its starting state is read, and once after each trigger
    // so that the trigger can take effect.
    Step();
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetTrigger("Throw");
    Step();
    EXPECT_TRUE(animator->IsInState("Throw"));
    // No trigger is set here: the throw must end by itself within a second.
    RunFor(1);
    EXPECT_TRUE(animator->IsInState("Idle")) << "a throw goes back to idle";
    animator->SetTrigger("Success");
    Step();
    EXPECT_TRUE(animator->IsInState("Success"));
}
