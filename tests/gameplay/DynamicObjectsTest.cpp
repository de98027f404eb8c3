// Draggable obstacles on the authored obstacle templates: moving by the drag, the snapping rules
// (squared distance, angle, guided levels), selection by press and at level start, the outlines,
// the snap flash and the impact effect.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gameplay/DynamicObjects.h"
#include "gameplay/ObjectsRig.h"
#include "platform/physics/Physics.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Scene.h"
#include "support/LogChecks.h"

using Project::Core::Direction;
using Project::Core::DynamicObjects;
using Project::Core::InputType;
using TessalySDKSlim::GameManagerV1::eGameState;
using engine::Vector3;

namespace {

// For positions, in units. Angles are compared in degrees with the wider 1e-2.
constexpr float k_Tolerance = 1e-4f;

class DynamicObjectsTest : public test::ObjectsRig {
protected:
    /// An obstacle template with its first frame run.
    DynamicObjects& make(std::string_view assetPath, const Vector3& position = {0, 0, 0},
                         const Vector3& euler = {0, 0, 0}) {
        // The component is searched for from the root down, so a template may carry it on a child.
        // The step matters because the first frame sets the outlines, finds the effect and places
        // an obstacle authored in place.
        engine::GameObject& root = Make(assetPath, nullptr, position, euler);
        Step();
        return *root.GetComponentInChildren<DynamicObjects>();
    }
    /// A bare obstacle with a box collider, authored with `fields`, and a reference object at a pose.
    DynamicObjects& bare(const engine::Json& fields, const Vector3& refPosition, const Vector3& refEuler) {
        engine::GameObject& target = GetScene().CreateGameObject("Target");
        target.GetTransform().SetPosition(refPosition);
        target.GetTransform().SetEulerAngles(refEuler);
        engine::GameObject& object = GetScene().CreateGameObject("Obstacle");
        // The object stays inactive until its fields and Reference are set, so that it becomes
        // active fully authored.
        object.SetActive(false);
        object.AddComponent<engine::BoxCollider>();
        auto& obstacle = object.AddComponent<DynamicObjects>();
        Author(obstacle, fields);
        obstacle.Reference = &target;
        object.SetActive(true);
        Step();
        return obstacle;
    }
    static float distance(const engine::Transform& a, const engine::Transform& b) {
        return glm::length(a.Position() - b.Position());
    }
    static float angle(const engine::Transform& a, const engine::Transform& b) {
        return engine::Math::Angle(a.Rotation(), b.Rotation());
    }
};

}  // namespace

// ---- moving ----

TEST_F(DynamicObjectsTest, SlidesAQuarterOfTheDragAlongItsMotionInItsParentsFrame) {
    // A turned parent tells local from world motion: with an unturned one, both readings of the
    // drag would give the same position.
    engine::GameObject& parent = GetScene().CreateGameObject("Turned");
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    engine::GameObject& object = GetScene().CreateGameObject("Obstacle", &parent.GetTransform());
    auto& obstacle = object.AddComponent<DynamicObjects>();
    Author(obstacle, {{"m_Horizontal", {{"Position", {1, 0, 0}}}}});
    Step();

    obstacle.SetHorizontally(2);
    EXPECT_NEAR(object.GetTransform().LocalPosition().x, 0.5f, k_Tolerance) << "2 x (1, 0, 0) x 0.25 along local x";
    EXPECT_NEAR(object.GetTransform().Position().z, -0.5f, k_Tolerance) << "the parent's yaw turns local x to world -z";
    obstacle.SetVertically(2);
    EXPECT_NEAR(object.GetTransform().LocalPosition().x, 0.5f, k_Tolerance) << "the vertical motion is zero";
}

TEST_F(DynamicObjectsTest, TurnsAndSlidesWithoutLimitWhenNoRangeIsAuthored) {
    DynamicObjects& plank = make("templates/obstacles/TurningPlank.json");
    DynamicObjects& block = make("templates/obstacles/SlidingBlock.json");
    const float turnPerUnit = plank.Horizontal().EulerAngles.y;
    // Slides are scaled by k_PositionFactor, a quarter, while turns take the drag as it is. Fifty
    // steps of 0.4 make 20 units of drag, so the block moves 20 times this value.
    const float slidePerUnit = block.Horizontal().Position.x * DynamicObjects::k_PositionFactor;

    for (int frame = 0; frame < 50; ++frame) {
        plank.SetHorizontally(0.4f);
        block.SetHorizontally(0.4f);
    }
    // Both sides are wrapped because the total turn may pass full circles, while the angle read
    // back from the transform does not count them.
    EXPECT_NEAR(engine::Math::WrapAngle(plank.GetTransform().LocalEulerAngles().y),
                engine::Math::WrapAngle(50 * 0.4f * turnPerUnit), 1e-2f);
    EXPECT_NEAR(block.GetTransform().LocalPosition().x, 50 * 0.4f * slidePerUnit, 1e-3f)
        << "the block slides " << 50 * 0.4f * slidePerUnit << " units, far past its template's size";
    EXPECT_FALSE(plank.IsMoved) << "an obstacle without a reference never reports a move";
    EXPECT_FALSE(plank.InPlaced);
}

TEST_F(DynamicObjectsTest, EveryDragStepEndsWithinTheAuthoredRange) {
    // Range is measured from the start pose, in degrees when the motion turns and in units when it
    // only slides.
    struct Case {
        const char* What;
        engine::Json Motion;
        /// Local x at the most and least end of the range, and the turn about local z there.
        float MostX, LeastX, MostTurn, LeastTurn;
    };
    // In the third motion one unit of drag turns 60 degrees and slides 4 x 0.25 = 1 unit. The
    // limit of 30 degrees is reached at half a unit of drag, so the slide stops at 0.5 with it.
    const std::vector<Case> cases{
        {"a slide, in units", {{"Position", {4, 0, 0}}, {"Range", {-0.5f, 1.5f}}}, 1.5f, -0.5f, 0, 0},
        {"a turn, in degrees", {{"EulerAngles", {0, 0, 90}}, {"Range", {-20, 45}}}, 0, 0, 45, -20},
        {"a turn that slides, by its turn", {{"Position", {4, 0, 0}}, {"EulerAngles", {0, 0, 60}}, {"Range", {0, 30}}},
         0.5f, 0, 30, 0},
    };
    for (const Case& c : cases) {
        auto& obstacle = GetScene().CreateGameObject("Obstacle").AddComponent<DynamicObjects>();
        Author(obstacle, {{"m_Vertical", c.Motion}});
        Step();
        const engine::Transform& t = obstacle.GetTransform();
        // Forty steps of 0.3 make 12 units of drag. For the first motion that would be a slide of
        // 12 units, held at 1.5.
        for (int frame = 0; frame < 40; ++frame) obstacle.SetVertically(0.3f);
        EXPECT_NEAR(t.LocalPosition().x, c.MostX, k_Tolerance) << c.What << ": dragged far past the most";
        EXPECT_NEAR(t.LocalEulerAngles().z, c.MostTurn, 1e-2f) << c.What;

        // One small step back must show at once: the slide goes from 1.5 to 1.4, the turn from 45
        // to 36 degrees. Had the overshoot been kept, the obstacle would stay at its limit for
        // many more steps.
        obstacle.SetVertically(-0.1f);
        // Position and turn are added so that one comparison serves sliding and turning motions
        // alike.
        EXPECT_LT(t.LocalPosition().x + t.LocalEulerAngles().z, c.MostX + c.MostTurn)
            << c.What << ": the first step back moves at once, the overshoot is not stored";
        for (int frame = 0; frame < 40; ++frame) obstacle.SetVertically(-0.3f);
        EXPECT_NEAR(t.LocalPosition().x, c.LeastX, k_Tolerance) << c.What << ": dragged far past the least";
        // WrapAngle gives a turn of -20 degrees and its equal, 340, the same value.
        EXPECT_NEAR(engine::Math::WrapAngle(t.LocalEulerAngles().z), c.LeastTurn, 1e-2f) << c.What;
    }
}

TEST_F(DynamicObjectsTest, ARangeWithoutTheStartPoseIsWidenedToItWithAnErrorLine) {
    auto& obstacle = GetScene().CreateGameObject("Gate").AddComponent<DynamicObjects>();
    // The start pose counts as 0, which (1, 2) leaves out. Widening the low end to 0 keeps the
    // obstacle from jumping to 1 on its first drag.
    Author(obstacle, {{"m_Vertical", {{"Position", {4, 0, 0}}, {"Range", {1, 2}}}}});
    Step();
    EXPECT_THAT(test::Errors(Logs),
                testing::Contains("Gate: m_Vertical.Range (1, 2) does not hold the start pose (0); using (0, 2)"));
    obstacle.SetVertically(-1);
    EXPECT_NEAR(obstacle.GetTransform().LocalPosition().x, 0, k_Tolerance) << "it cannot move back from the start";
    // Ten units of drag would slide 10 units, so stopping at 2 shows that the upper end still
    // holds after the widening.
    obstacle.SetVertically(10);
    EXPECT_NEAR(obstacle.GetTransform().LocalPosition().x, 2, k_Tolerance) << "the authored most end is kept";
}

TEST_F(DynamicObjectsTest, DragDirectionIsTheAxisItTurnsOnElseTheOneItSlidesOn) {
    struct Case {
        engine::Json Fields;
        Direction Expected;
    };
    // The rows give the order of choice: a turning axis beats a sliding one even when the slide is
    // vertical, and between two of a kind the vertical one wins. With no motion at all the answer
    // is None.
    const std::vector<Case> cases{
        {{{"m_Vertical", {{"EulerAngles", {0, 0, 30}}}}, {"m_Horizontal", {{"EulerAngles", {0, 90, 0}}}}},
         Direction::Vertically},
        {{{"m_Vertical", {{"Position", {0, 3, 0}}}}, {"m_Horizontal", {{"EulerAngles", {0, 90, 0}}}}},
         Direction::Horizontally},
        {{{"m_Vertical", {{"Position", {0, 3, 0}}}}, {"m_Horizontal", {{"Position", {3, 0, 0}}}}},
         Direction::Vertically},
        {{{"m_Horizontal", {{"Position", {3, 0, 0}}}}}, Direction::Horizontally},
        {engine::Json::object(), Direction::None},
    };
    for (const Case& c : cases) {
        auto& obstacle = GetScene().CreateGameObject("Obstacle").AddComponent<DynamicObjects>();
        Author(obstacle, c.Fields);
        // The direction is asked for before a frame has run, so it has to come from the authored
        // motions alone.
        EXPECT_EQ(obstacle.GetDragDirection(), c.Expected) << c.Fields.dump();
    }
    EXPECT_EQ(make("templates/obstacles/TurningPlank.json").GetDragDirection(), Direction::Horizontally);
    EXPECT_EQ(make("templates/obstacles/SlidingBlock.json").GetDragDirection(), Direction::Horizontally);
}

// ---- snapping ----

TEST_F(DynamicObjectsTest, PositionSnapsOnTheSquaredDistanceOnGuidedLevelsOnly) {
    struct Case {
        int Level;
        float Gap;  // distance to the target after the drag step
        bool Snaps;
    };
    // ShowNotGreaterThanLevel 3, PositionThreshold 0.04 (squared units).
    const std::vector<Case> cases{{1, 0.19f, true}, {1, 0.21f, false}, {3, 0.0f, true}, {4, 0.19f, false},
                                  {4, 0.0f, false}};
    for (const Case& c : cases) {
        SetLevel(c.Level);
        DynamicObjects& block = make("templates/obstacles/SlidingBlockWithTarget.json", {0, 0, 10.0f * c.Level});
        engine::Transform& self = block.GetTransform();
        const engine::Transform& target = block.Reference->GetTransform();
        const float slidePerUnit = block.Horizontal().Position.x * DynamicObjects::k_PositionFactor;
        // 0.3 units short of the gap, then one drag step of 0.3 units towards the target.
        self.SetPosition(target.Position() - Vector3(c.Gap + 0.3f, 0, 0));
        // Selected directly and not by a press, so that the check below can tell whether the snap
        // clears the selection.
        Player().SelectedObject(&block);
        block.SetHorizontally(0.3f / slidePerUnit);

        const std::string what = "level " + std::to_string(c.Level) + ", " + std::to_string(c.Gap) + " units away";
        EXPECT_EQ(block.InPlaced, c.Snaps) << what;
        EXPECT_TRUE(block.IsMoved) << what << ": a drag step on an object with a reference is a move";
        EXPECT_NEAR(distance(self, target), c.Snaps ? 0.0f : c.Gap, k_Tolerance) << what;
        EXPECT_EQ(Player().SelectedDynamicObject == nullptr, c.Snaps) << what << ": snapping selects nothing";
        engine::Outline& trace = *block.RefOutliner();
        // The target's outline needs a guided level and a block that has not arrived: a snap hides
        // it, and on level 4 it is not shown to begin with.
        EXPECT_EQ(trace.IsShown(), c.Level <= 3 && !c.Snaps) << what << ": the target's outline";
    }
}

TEST_F(DynamicObjectsTest, RotationSnapsOnTheAngleOnGuidedLevelsOnly) {
    struct Case {
        int Level;
        float Turn;  // degrees of the drag step; the target is 40 degrees away
        bool Snaps;
    };
    // RotationThreshold 8 degrees.
    const std::vector<Case> cases{{2, 35, true}, {2, 45, true}, {2, 30, false}, {2, -40, false}, {5, 40, false}};
    for (const Case& c : cases) {
        SetLevel(c.Level);
        DynamicObjects& plank = make("templates/obstacles/TurningPlankWithTarget.json", {0, 0, 10.0f * c.Level},
                                     {0, 25, 0});
        const engine::Transform& target = plank.Reference->GetTransform();
        ASSERT_NEAR(angle(plank.GetTransform(), target), 40, 1e-2f) << "the template's target is 40 degrees on";
        // Dividing by the authored degrees per unit turns the wanted angle into a drag amount, so
        // the case holds whatever speed the template has.
        plank.SetHorizontally(c.Turn / plank.Horizontal().EulerAngles.y);

        const std::string what = "level " + std::to_string(c.Level) + ", turned " + std::to_string(c.Turn);
        EXPECT_EQ(plank.InPlaced, c.Snaps) << what;
        EXPECT_TRUE(plank.IsMoved) << what;
        EXPECT_NEAR(angle(plank.GetTransform(), target), c.Snaps ? 0.0f : std::abs(40 - c.Turn), 1e-2f) << what;
    }
}

TEST_F(DynamicObjectsTest, OnlyTheRotationIsTestedWhenAnAxisBothTurnsAndSlides) {
    const engine::Json turnsAndSlides = {{"m_Vertical", {{"Position", {4, 0, 0}}, {"EulerAngles", {0, 0, 60}}}}};
    // One step of 1: slides 1 unit, turns 60 degrees.
    DynamicObjects& positionMatches = bare(turnsAndSlides, {1, 0, 0}, {0, 0, 0});
    positionMatches.SetVertically(1);
    EXPECT_FALSE(positionMatches.InPlaced) << "on the target's position but 60 degrees off";
    EXPECT_NEAR(distance(positionMatches.GetTransform(), positionMatches.Reference->GetTransform()), 0, k_Tolerance);

    // The step turns to 60 degrees, 3 away from 57 and within the threshold of 8. Only the
    // rotation is then set to the target's; x stays at the 1 unit that was slid, not the target's
    // 5.
    DynamicObjects& rotationMatches = bare(turnsAndSlides, {5, 0, 0}, {0, 0, 57});
    rotationMatches.SetVertically(1);
    EXPECT_TRUE(rotationMatches.InPlaced) << "3 degrees off, 4 units away";
    EXPECT_NEAR(angle(rotationMatches.GetTransform(), rotationMatches.Reference->GetTransform()), 0, 1e-2f);
    EXPECT_NEAR(rotationMatches.GetTransform().Position().x, 1, k_Tolerance) << "a rotation snap leaves the position";
}

TEST_F(DynamicObjectsTest, SnapFlashFadesTheOutlineInAndOut) {
    DynamicObjects& plank = make("templates/obstacles/TurningPlankWithTarget.json");
    engine::Outline& outline = *plank.Outliner();
    const auto selected = Config().GamePlay.SelectedObject;
    // The drag covers the template's full 40 degrees, so the plank lands on its target and the
    // flash starts.
    plank.SetHorizontally(40 / plank.Horizontal().EulerAngles.y);
    ASSERT_TRUE(plank.InPlaced);
    EXPECT_TRUE(outline.IsShown());

    float highest = 0;
    // The 120 frames have to outlast the whole flash, since the checks after the loop expect it to
    // be over.
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        highest = std::max(highest, outline.OutlineColor().a);
        // The width is compared only while the outline is more than half opaque, because the flash
        // ends with a width of 0.
        if (outline.OutlineColor().a > 0.5f) {
            EXPECT_EQ(outline.Width(), selected.Width);
        }
    }
    // Alpha is sampled once a frame and may miss the very peak, so 0.9 is enough.
    EXPECT_GE(highest, 0.9f) << "fades in towards the selected colour";
    EXPECT_LE(outline.OutlineColor().a, 0.1f) << "and out again";
    EXPECT_EQ(outline.Width(), 0) << "the flash ends with no band";
}

// ---- first frame ----

TEST_F(DynamicObjectsTest, FirstFrameSetsTheOutlinesByLevelAndHighlighting) {
    const auto& game = Config().GamePlay;
    // Level 3 is the last guided level and 4 the first without guidance, so the two halves sit on
    // either side of the limit.
    SetLevel(3);
    DynamicObjects& guided = make("templates/obstacles/TurningPlankWithTarget.json");
    EXPECT_EQ(guided.Outliner()->OutlineColor(), game.UnselectedObject.Color);
    EXPECT_EQ(guided.Outliner()->Width(), game.UnselectedObject.Width);
    EXPECT_TRUE(guided.RefOutliner()->IsShown());
    EXPECT_EQ(guided.RefOutliner()->OutlineColor(), game.TraceObject.Color);
    EXPECT_EQ(guided.RefOutliner()->Width(), game.TraceObject.Width);
    EXPECT_NE(guided.RiffleFX(), nullptr) << "the impact effect is the descendant named VFX_BasicRiffle";

    // Level and highlighting are changed before the second plank is made, because its first frame
    // reads them to set up the outlines.
    SetLevel(4);
    Config().GamePlay.IsHighlightingEnabled = false;
    DynamicObjects& later = make("templates/obstacles/TurningPlankWithTarget.json", {0, 0, 10});
    EXPECT_FALSE(later.RefOutliner()->IsShown()) << "the target pose is not shown after the guided levels";
    EXPECT_FALSE(later.Outliner()->IsShown()) << "no highlighting: its own outline is removed";
}

TEST_F(DynamicObjectsTest, AnObjectAuthoredInPlaceStartsOnItsReferenceAndIgnoresPresses) {
    engine::GameObject& target = GetScene().CreateGameObject("Target");
    target.GetTransform().SetPosition({3, 0, 1});
    target.GetTransform().SetEulerAngles({0, 70, 0});
    engine::GameObject& object = GetScene().CreateGameObject("Obstacle");
    object.AddComponent<engine::BoxCollider>();
    auto& obstacle = object.AddComponent<DynamicObjects>();
    Author(obstacle, {{"InPlaced", true}, {"m_Horizontal", {{"EulerAngles", {0, 90, 0}}}}});
    // Reference has to be set before the first frame, which moves an object authored in place onto
    // it.
    obstacle.Reference = &target;
    Step();
    EXPECT_NEAR(distance(object.GetTransform(), target.GetTransform()), 0, k_Tolerance);
    EXPECT_NEAR(angle(object.GetTransform(), target.GetTransform()), 0, 1e-2f);

    StartLevel();
    // The press must report a hit, at the reference's position. Otherwise an empty selection could
    // simply mean that nothing was pressed.
    ASSERT_TRUE(PressAt({3, 0, 1}));
    EXPECT_EQ(Player().SelectedDynamicObject, nullptr);
}

// ---- selection ----

TEST_F(DynamicObjectsTest, APressSelectsOnlyWhilePlayingAndNotInPlace) {
    DynamicObjects& block = make("templates/obstacles/SlidingBlock.json", {0, 0, 0});
    DynamicObjects& other = make("templates/obstacles/SlidingBlock.json", {0, 0, 4});
    const auto& game = Config().GamePlay;

    ASSERT_EQ(Game().GameState, eGameState::Idle);
    // The press does hit the block, so it is the Idle state that keeps it from being selected.
    EXPECT_TRUE(PressAt({0, 0, 0}));
    EXPECT_EQ(Player().SelectedDynamicObject, nullptr) << "before the tap to start";

    StartLevel();
    PressAt({0, 0, 0});
    EXPECT_EQ(Player().SelectedDynamicObject, &block);
    EXPECT_EQ(block.Outliner()->OutlineColor(), game.SelectedObject.Color);
    EXPECT_EQ(block.Outliner()->Width(), game.SelectedObject.Width);

    PressAt({0, 0, 4});
    EXPECT_EQ(Player().SelectedDynamicObject, &other);
    EXPECT_EQ(block.Outliner()->OutlineColor(), game.UnselectedObject.Color) << "the previous one is deselected";

    // The flag is set by hand, which gives an object in place without a snap. Pressing it also
    // leaves the current selection alone and does not clear it.
    block.InPlaced = true;
    PressAt({0, 0, 0});
    EXPECT_EQ(Player().SelectedDynamicObject, &other) << "an object in place cannot be selected";
}

TEST_F(DynamicObjectsTest, ConstantShootingSelectsAtLevelStartTheObjectThatStartedLast) {
    Config().Input.Type = InputType::ConstantShooting;
    Config().GamePlay.IsHighlightingEnabled = false;
    // Level 7 is past the guided levels and highlighting is off, so an outline seen after the
    // start comes from the selection.
    SetLevel(7);
    DynamicObjects& first = make("templates/obstacles/SlidingBlock.json", {0, 0, 0});
    DynamicObjects& second = make("templates/obstacles/TurningPlank.json", {0, 0, 4});
    DynamicObjects& placed = make("templates/obstacles/TurningPlank.json", {0, 0, 8});
    // Set after the first frame but before the level starts, which is when each obstacle checks
    // whether it may select itself.
    placed.InPlaced = true;
    EXPECT_EQ(Player().SelectedDynamicObject, nullptr);

    StartLevel();
    // The first block selects itself too and is then replaced by the second. Its outline stays
    // shown afterwards, while the one in place never gets one.
    EXPECT_EQ(Player().SelectedDynamicObject, &second) << "each selects itself in turn; one in place does not";
    EXPECT_TRUE(second.Outliner()->IsShown()) << "after the guided levels the selection shows without highlighting";
    EXPECT_EQ(second.Outliner()->OutlineColor(), Config().GamePlay.SelectedObject.Color);
    EXPECT_TRUE(first.Outliner()->IsShown());
    EXPECT_FALSE(placed.Outliner()->IsShown());
}

TEST_F(DynamicObjectsTest, OtherModesDoNotSelectAtLevelStart) {
    for (InputType type : {InputType::TapToThrow, InputType::ThrowOnRelease}) {
        Config().Input.Type = type;
        make("templates/obstacles/TurningPlank.json");
        StartLevel();
        EXPECT_EQ(Player().SelectedDynamicObject, nullptr) << static_cast<int>(type);
    }
}

TEST_F(DynamicObjectsTest, AuthoringResetFindsItsPartsAndPutsTheWholeTreeOnLayerDynamics) {
    engine::GameObject& root = GetScene().CreateGameObject("Obstacle");
    engine::GameObject& mesh = GetScene().CreateGameObject("Mesh", &root.GetTransform());
    engine::GameObject& tip = GetScene().CreateGameObject("Tip", &mesh.GetTransform());
    // The outline sits one level down and the body two, so Reset has to search the whole tree and
    // not just the root or its direct children.
    auto& outline = mesh.AddComponent<engine::Outline>();
    auto& body = tip.AddComponent<engine::Rigidbody>();
    auto& obstacle = root.AddComponent<DynamicObjects>();
    // Reset is called once the tree is complete, since it can only find and relayer what is
    // already there.
    obstacle.Reset();
    EXPECT_EQ(obstacle.Outliner(), &outline);
    EXPECT_TRUE(body.IsKinematic());
    for (const engine::GameObject* o : {&root, &mesh, &tip})
        EXPECT_EQ(o->Layer(), static_cast<int>(Project::Core::eLayers::Dynamics)) << o->Name();
}

// ---- impact effect ----

TEST_F(DynamicObjectsTest, PlayFXPlaysTheRiffleAndAnImpactSound) {
    DynamicObjects& plank = make("templates/obstacles/TurningPlank.json");
    ASSERT_NE(plank.RiffleFX(), nullptr);
    EXPECT_FALSE(plank.RiffleFX()->IsEmitting());
    plank.PlayFX();
    EXPECT_TRUE(plank.RiffleFX()->IsEmitting());
    EXPECT_EQ(SoundsPlaying(), 1) << plank.ImpactSound().AudioClip << " at " << plank.ImpactSound().MaxValue;
    // Emission starts inside PlayFX, but the particles themselves are looked for after a step.
    Step();
    EXPECT_FALSE(plank.RiffleFX()->Particles().empty());
}

TEST_F(DynamicObjectsTest, EveryAuthoredImpactSoundNamesABuiltInClip) {
    // The game's own configuration, not the rig's.
    engine::AssetStore real(engine::AssetStore::DefaultRoot());
    auto config = real.LoadConfig("GameConfig.json");
    // Stops here with the loader's message if the file cannot be read, before the value is used.
    ASSERT_TRUE(config) << config.Error;
    // The cast's shared pointer is gone after this line. The reference stays valid because
    // config.Value still owns the same object, so config has to outlive it.
    const auto& sounds = std::dynamic_pointer_cast<Project::Core::GameConfig>(config.Value)->GamePlay.SoundFX;
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(sounds.empty());
    for (const auto& sound : sounds) EXPECT_NE(engine::AudioClips::Find(sound.AudioClip), nullptr) << sound.AudioClip;
}
