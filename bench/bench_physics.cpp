// Physics stress level: the whole game loop against raw Bullet stepping the same bodies.
//
// The level comes from assets/bench/StressLevel.json: a static floor box 20 x 1 x 20 at y = 0, four
// static walls, six kinematic planks 3 x 0.3 x 1 turning slowly about z, and a launcher that throws
// a ball (radius 0.25, mass 3, assets/bench/Ball.json) every 0.1 s of game time from (0, 8, 0) with
// velocity (1, 0, 3) and destroys it 10 s later, so about 100 balls are alive. Physics runs at 50 Hz,
// one step per frame of 0.02 s on the virtual clock.
//
// Game loop: Runtime::Step with a PhysicsWorld (components, routines, tweens, physics, contact
// callbacks; no renderer). Raw: a bare btDiscreteDynamicsWorld with the same bodies and settings,
// launching and removing balls in the same frames and turning the planks itself. One run of 6000
// frames: the two take turns every 50 frames (the game's block, then raw Bullet over the same
// frames), so a busy machine slows both alike, and the times are the thread's CPU time. From frame
// 1000 on, when about 100 balls are alive, each pair of blocks gives a ratio; the median of those
// ratios is the figure, next to the median block of each side. Then the game loop alone runs
// 10,000 frames for memory growth.
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletDynamicsCommon.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/assets/FieldCodecs.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/runtime/Runtime.h"

using namespace engine;

namespace {

constexpr int k_Frames = 6000;
constexpr int k_Warmup = 1000;  // frames before the load is steady: balls live 500 frames
constexpr int k_GrowthFrames = 10000;
constexpr int k_Block = 50;  // frames of one world before the other takes its turn
constexpr float k_Frame = 0.02f;
constexpr double k_RatioGoal = 1.05;

int s_Launches = 0;  // balls launched by the game loop so far
long s_Impacts = 0;  // ball hits on planks seen by the balls' relays

/// Turns its object about its own z axis every physics step.
class PlankSpinner : public Component {
    DEFLECT_COMPONENT(PlankSpinner)
    float DegreesPerSecond = 15;
    void FixedUpdate() override { GetTransform().Rotate({0, 0, DegreesPerSecond * Time::DeltaTime()}); }
    void Describe(Fields& f) override { f("DegreesPerSecond", DegreesPerSecond); }
};

/// Throws a ball every Interval seconds of game time and destroys it Lifetime seconds later.
/// Counted in physics steps: a routine waiting 0.1 s resumes a frame late with 0.02 s frames (the
/// float frame times add up to just under the deadline), which would thin the load to 83 balls.
class StressLauncher : public Component {
    DEFLECT_COMPONENT(StressLauncher)
    TemplateRef Ball;
    float Interval = 0.1f;
    Vector3 Velocity{1, 0, 3};
    float Lifetime = 10;
    void Describe(Fields& f) override { f("Ball", Ball)("Interval", Interval)("Velocity", Velocity)("Lifetime", Lifetime); }
    void FixedUpdate() override {
        m_Wait -= Time::DeltaTime();
        if (m_Wait > 1e-4f) return;
        m_Wait += Interval;
        Transform& t = GetTransform();
        GameObject& ball = Instantiate(*Ball.Target, t.Position(), t.Rotation(), t.Parent());
        ball.GetComponent<Rigidbody>()->AddForce(Velocity, ForceMode::VelocityChange);
        GetGameObject().GetScene().Destroy(ball, Lifetime);
        ++s_Launches;
    }

private:
    float m_Wait = 0;
};

/// The collision relay a game ball carries: it hears every enter, stay and exit.
class ImpactCounter : public Component {
    DEFLECT_COMPONENT(ImpactCounter)
    void OnCollisionEnter(const Collision& c) override {
        if (c.OtherObject->Layer() == 11) ++s_Impacts;
    }
    void OnCollisionStay(const Collision& c) override { m_Touches += c.ContactCount(); }
    void OnCollisionExit(const Collision&) override { ++m_Exits; }

private:
    long m_Touches = 0, m_Exits = 0;
};

DEFLECT_REGISTER_COMPONENT(PlankSpinner);
DEFLECT_REGISTER_COMPONENT(StressLauncher);
DEFLECT_REGISTER_COMPONENT(ImpactCounter);

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0));
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

/// CPU time of this thread: on a shared machine, time spent switched out would only add noise.
struct Stopwatch {
    using duration = std::chrono::nanoseconds;
    static std::chrono::nanoseconds now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    }
};
double micros(Stopwatch::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

/// The level's bodies as the scene describes them, read from a copy built without a physics world.
struct LevelBodies {
    struct Box {
        btVector3 Half;
        btTransform Pose;
        bool Kinematic;
        float DegreesPerSecond;
        PhysicMaterial Material;
    };
    std::vector<Box> Boxes;
    btVector3 LaunchPoint, LaunchVelocity;
    float Radius = 0, Mass = 0, Lifetime = 0;
    PhysicMaterial BallMaterial;
    bool Continuous = false;
};

LevelBodies readLevel(const Template& level) {
    Runtime runtime;  // no PhysicsWorld: nothing is simulated, the components only hold their settings
    GameObject& root = Instantiate(runtime.GetScene(), level);
    LevelBodies bodies;
    for (BoxCollider* box : root.GetComponentsInChildren<BoxCollider>()) {
        const Transform& t = box->GetTransform();
        const Rigidbody* rb = box->GetGameObject().GetComponent<Rigidbody>();
        const PlankSpinner* spinner = box->GetGameObject().GetComponent<PlankSpinner>();
        const Quaternion q = t.Rotation();
        const Vector3 p = t.Position(), half = box->Size() * 0.5f;
        bodies.Boxes.push_back({{half.x, half.y, half.z}, btTransform({q.x, q.y, q.z, q.w}, {p.x, p.y, p.z}),
                                rb && rb->IsKinematic(), spinner ? spinner->DegreesPerSecond : 0, box->Material()});
    }
    const StressLauncher& launcher = *root.GetComponentInChildren<StressLauncher>();
    const Vector3 at = launcher.GetTransform().Position();
    bodies.LaunchPoint = {at.x, at.y, at.z};
    bodies.LaunchVelocity = {launcher.Velocity.x, launcher.Velocity.y, launcher.Velocity.z};
    bodies.Lifetime = launcher.Lifetime;
    GameObject& ball = Instantiate(runtime.GetScene(), *launcher.Ball.Target);
    bodies.Radius = ball.GetComponent<SphereCollider>()->Radius();
    bodies.BallMaterial = ball.GetComponent<SphereCollider>()->Material();
    bodies.Mass = ball.GetComponent<Rigidbody>()->Mass();
    bodies.Continuous = ball.GetComponent<Rigidbody>()->CollisionDetectionMode() == CollisionDetection::Continuous;
    return bodies;
}

btScalar average(btScalar a, btScalar b) { return (a + b) * btScalar(0.5); }

/// The same level in a bare Bullet world, with the settings the physics layer gives its bodies.
class RawLevel {
public:
    explicit RawLevel(const LevelBodies& level) : m_Level(level), m_Ball(level.Radius) {
        // The physics layer's rule for two surfaces (process-wide in Bullet, so both worlds share it).
        gCalculateCombinedFrictionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
            return average(a->getFriction(), b->getFriction());
        };
        gCalculateCombinedRestitutionCallback = [](const btCollisionObject* a, const btCollisionObject* b) {
            return average(a->getRestitution(), b->getRestitution());
        };
        m_World.setGravity({0, -9.81f, 0});
        m_World.setApplySpeculativeContactRestitution(true);
        for (const LevelBodies::Box& box : level.Boxes) {
            auto& shape = m_Shapes.emplace_back(std::make_unique<btBoxShape>(box.Half));
            shape->setMargin(std::min(shape->getMargin(), btScalar(0.5) * box.Half[box.Half.minAxis()]));  // as BoxCollider
            auto& body = m_Fixed.emplace_back(
                std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, shape.get())));
            body->setWorldTransform(box.Pose);
            body->setInterpolationWorldTransform(box.Pose);
            body->setFriction(box.Material.Friction);
            body->setRestitution(box.Material.Bounciness);
            if (box.Kinematic) {
                body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                        btCollisionObject::CF_KINEMATIC_OBJECT);
                body->forceActivationState(DISABLE_DEACTIVATION);
                m_Planks.push_back({body.get(), box.DegreesPerSecond * SIMD_RADS_PER_DEG});
            }
            m_World.addRigidBody(body.get());
        }
        m_Ball.calculateLocalInertia(level.Mass, m_Inertia);
    }
    ~RawLevel() {
        for (Ball& b : m_Balls) m_World.removeRigidBody(b.Body.get());
        for (auto& body : m_Fixed) m_World.removeRigidBody(body.get());
    }

    /// One frame: what the game did this frame (launches, destructions), the planks, one step.
    void Step(std::int64_t frame, int launches) {
        while (!m_Balls.empty() && m_Balls.front().Dies <= frame) {
            m_World.removeRigidBody(m_Balls.front().Body.get());
            m_Balls.pop_front();
        }
        for (; m_Launched < launches; ++m_Launched) launch(frame);
        for (const Plank& p : m_Planks) {
            btTransform pose = p.Body->getWorldTransform();
            pose.setRotation(pose.getRotation() * btQuaternion(btVector3(0, 0, 1), p.RadiansPerSecond * k_Frame));
            p.Body->setWorldTransform(pose);
        }
        m_World.stepSimulation(k_Frame, 0);
    }

private:
    void launch(std::int64_t frame) {
        auto body = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(m_Level.Mass, nullptr, &m_Ball, m_Inertia));
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), m_Level.LaunchPoint));
        body->setLinearVelocity(m_Level.LaunchVelocity);
        body->setFriction(m_Level.BallMaterial.Friction);
        body->setRestitution(m_Level.BallMaterial.Bounciness);
        body->setDamping(0, 1 - std::exp(-0.05f));  // the default angular drag
        if (m_Level.Continuous) {
            body->setCcdMotionThreshold(m_Level.Radius);
            body->setCcdSweptSphereRadius(m_Level.Radius * 0.8f);
        }
        m_World.addRigidBody(body.get());
        m_Balls.push_back({frame + std::lround(m_Level.Lifetime / k_Frame), std::move(body)});
    }

    struct Plank {
        btRigidBody* Body;
        btScalar RadiansPerSecond;
    };
    struct Ball {
        std::int64_t Dies;
        std::unique_ptr<btRigidBody> Body;
    };
    const LevelBodies& m_Level;
    btDefaultCollisionConfiguration m_Configuration;
    btCollisionDispatcher m_Dispatcher{&m_Configuration};
    btDbvtBroadphase m_Broadphase;
    btSequentialImpulseConstraintSolver m_Solver;
    btDiscreteDynamicsWorld m_World{&m_Dispatcher, &m_Broadphase, &m_Solver, &m_Configuration};
    std::vector<std::unique_ptr<btBoxShape>> m_Shapes;
    std::vector<std::unique_ptr<btRigidBody>> m_Fixed;
    std::vector<Plank> m_Planks;
    btSphereShape m_Ball;
    btVector3 m_Inertia{0, 0, 0};
    std::deque<Ball> m_Balls;
    int m_Launched = 0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Run {
    double GameMicros = 0, RawMicros = 0;  // per frame, median block
    double Ratio = 0;                      // median of the blocks' ratios
    int Blocks = 0;
    int Launches = 0;
    std::size_t Bodies = 0;
    long Impacts = 0;
};

/// Colliders with a body in the physics world.
std::size_t simulatedBodies(const Scene& scene) {
    const std::vector<Collider*> colliders = scene.FindObjectsOfType<Collider>();
    return std::count_if(colliders.begin(), colliders.end(), [](const Collider* c) { return bool(c->Body()); });
}

Run runSideBySide(const Template& level, const LevelBodies& bodies) {
    Runtime runtime;
    PhysicsWorld world(runtime);
    Instantiate(runtime.GetScene(), level);
    RawLevel raw(bodies);
    s_Launches = 0;
    s_Impacts = 0;
    std::vector<int> launchesAfter(k_Frames + 1, 0);  // by frame, for the raw world to follow
    std::vector<double> game, bare, ratios;
    for (int block = 0; block < k_Frames; block += k_Block) {
        const auto t0 = Stopwatch::now();
        for (int frame = block + 1; frame <= block + k_Block; ++frame) {
            runtime.Step(k_Frame);
            launchesAfter[frame] = s_Launches;
        }
        const auto t1 = Stopwatch::now();
        for (int frame = block + 1; frame <= block + k_Block; ++frame) raw.Step(frame, launchesAfter[frame]);
        const auto t2 = Stopwatch::now();
        if (block < k_Warmup) continue;
        game.push_back(micros(t1 - t0) / k_Block);
        bare.push_back(micros(t2 - t1) / k_Block);
        ratios.push_back(game.back() / bare.back());
    }
    return {median(game), median(bare), median(ratios), static_cast<int>(ratios.size()), s_Launches,
            simulatedBodies(runtime.GetScene()), s_Impacts};
}

/// Resident memory after every 1000 frames of the game loop alone.
std::vector<double> memoryOverFrames(const Template& level) {
    Runtime runtime;
    PhysicsWorld world(runtime);
    Instantiate(runtime.GetScene(), level);
    std::vector<double> samples;
    for (int frame = 1; frame <= k_GrowthFrames; ++frame) {
        runtime.Step(k_Frame);
        if (frame % 1000 == 0) samples.push_back(residentMegabytes());
    }
    return samples;
}

}  // namespace

int main() {
    Log::SetConsoleEnabled(false);
    auto level = AssetStore::Current().LoadTemplate("bench/StressLevel.json");
    if (!level) {
        std::fprintf(stderr, "%s\n", level.Error.c_str());
        return 1;
    }
    const LevelBodies bodies = readLevel(*level.Value);
    const Run run = runSideBySide(*level.Value, bodies);
    const std::vector<double> memory = memoryOverFrames(*level.Value);
    // The first thousands of frames fill caches and pools to their working size; growth is judged
    // over the second half, where the load has long been steady.
    const double half = memory[memory.size() / 2 - 1], growth = memory.back() - half;

    std::printf("physics stress level: %d launches in %d frames, %zu bodies alive at the end, %ld ball hits on planks\n",
                run.Launches, k_Frames, run.Bodies, run.Impacts);
    std::printf("  game loop:  %.1f us per frame (median of %d blocks of %d frames, from frame %d)\n", run.GameMicros,
                run.Blocks, k_Block, k_Warmup);
    std::printf("  raw Bullet: %.1f us per step, taking turns with it\n", run.RawMicros);
    std::printf("  ratio: %.3fx (median of the blocks' ratios; goal <= %.2fx) %s\n", run.Ratio, k_RatioGoal,
                run.Ratio <= k_RatioGoal ? "OK" : "MISSED");
    std::printf("  peak memory: %.1f MB (goal: under 40 MB) %s\n", peakMegabytes(), peakMegabytes() < 40 ? "OK" : "MISSED");
    std::printf("  resident memory over %d frames: %.2f MB at frame 1000, %.2f MB at frame %d, %.2f MB at the end:"
                " growth %.2f MB over the second half (goal: none) %s\n",
                k_GrowthFrames, memory.front(), half, k_GrowthFrames / 2, memory.back(), growth, growth <= 0 ? "OK" : "MISSED");
    return 0;
}
