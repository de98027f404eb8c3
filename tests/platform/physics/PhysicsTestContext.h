#pragma once
// A Runtime on a virtual clock with a PhysicsWorld, helpers to build bodies, and a recording
// component that checks the callback contract (per partner: enter, then stays, then exit).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/runtime/Runtime.h"

namespace engine::test {

enum class BodyKind { Static, Kinematic, Dynamic };

struct PhysicsTestContext : ::testing::Test {
    Runtime runtime;
    PhysicsWorld world{runtime};
    Scene& scene = runtime.GetScene();

    /// A box of the given full size; a Rigidbody unless static.
    GameObject& CreateBox(const std::string& name, const Vector3& position, const Vector3& size,
                          BodyKind kind = BodyKind::Static, int layer = 0) {
        GameObject& go = scene.CreateGameObject(name);
        go.SetLayer(layer);
        go.GetTransform().SetPosition(position);
        go.AddComponent<BoxCollider>().SetSize(size);
        if (kind != BodyKind::Static) go.AddComponent<Rigidbody>().SetKinematic(kind == BodyKind::Kinematic);
        return go;
    }
    /// A static floor 20 x 1 x 20 whose top is at `top`.
    GameObject& CreateFloor(float top = 0) { return CreateBox("floor", {0, top - 0.5f, 0}, {20, 1, 20}); }
    /// A dynamic sphere.
    GameObject& CreateBall(const std::string& name, const Vector3& position, float radius = 0.25f,
                           const Vector3& velocity = {0, 0, 0}, int layer = 10) {
        GameObject& go = scene.CreateGameObject(name);
        go.SetLayer(layer);
        go.GetTransform().SetPosition(position);
        go.AddComponent<SphereCollider>().SetRadius(radius);
        auto& rb = go.AddComponent<Rigidbody>();
        rb.SetVelocity(velocity);
        return go;
    }
    /// Runs frames of 0.02 s (one physics step each at the default step length).
    void Simulate(double seconds) { runtime.RunFor(seconds, 0.02); }
    /// Runs frames until `done` holds or `seconds` have passed; true if it held.
    template <class Predicate>
    bool SimulateUntil(Predicate done, double seconds) {
        for (double t = 0; t < seconds; t += 0.02) {
            if (done()) return true;
            runtime.Step(0.02);
        }
        return done();
    }
};

/// Test names from a case table whose rows have a Name.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& p) {
    return p.param.Name;
}

inline Rigidbody& BodyOf(GameObject& go) { return *go.GetComponent<Rigidbody>(); }

/// Records contact and trigger callbacks as "<Kind> <other object>" and fails the test when a
/// partner's callbacks break the order enter, stay..., exit.
class ContactRecorder : public Component {
public:
    struct Entry {
        std::string Kind;
        std::string Other;
        std::int64_t Step;
    };
    std::vector<Entry> Entries;
    std::vector<Collision> Enters;  // copies of the enter collisions, contacts dropped
    std::vector<ContactPoint> FirstEnterContacts;

    void OnCollisionEnter(const Collision& c) override {
        if (FirstEnterContacts.empty()) FirstEnterContacts.assign(c.Contacts.begin(), c.Contacts.end());
        Collision copy = c;
        copy.Contacts = {};
        Enters.push_back(copy);
        note("CollisionEnter", *c.OtherObject, m_Collisions, 0);
    }
    void OnCollisionStay(const Collision& c) override { note("CollisionStay", *c.OtherObject, m_Collisions, 1); }
    void OnCollisionExit(const Collision& c) override { note("CollisionExit", *c.OtherObject, m_Collisions, 2); }
    void OnTriggerEnter(Collider& c) override { note("TriggerEnter", owner(c), m_Triggers, 0); }
    void OnTriggerStay(Collider& c) override { note("TriggerStay", owner(c), m_Triggers, 1); }
    void OnTriggerExit(Collider& c) override { note("TriggerExit", owner(c), m_Triggers, 2); }

    int Count(const std::string& kind, const std::string& other = "") const {
        int n = 0;
        for (const Entry& e : Entries)
            if (e.Kind == kind && (other.empty() || e.Other == other)) ++n;
        return n;
    }
    /// The kinds in order, with runs of stays collapsed into one.
    std::vector<std::string> Sequence() const {
        std::vector<std::string> out;
        for (const Entry& e : Entries) {
            const std::string item = e.Kind + " " + e.Other;
            if (out.empty() || out.back() != item || e.Kind.find("Stay") == std::string::npos) out.push_back(item);
        }
        return out;
    }

private:
    static GameObject& owner(Collider& c) {
        Rigidbody* rb = c.AttachedRigidbody();
        return rb ? rb->GetGameObject() : c.GetGameObject();
    }
    // phase: 0 enter, 1 stay, 2 exit. Keyed by the partner's instance id.
    void note(const char* kind, GameObject& other, std::map<std::uint64_t, bool>& touching, int phase) {
        bool& inside = touching[other.InstanceId()];
        if (phase == 0 && inside) ADD_FAILURE() << Name() << ": " << kind << " " << other.Name() << " while touching";
        if (phase != 0 && !inside) ADD_FAILURE() << Name() << ": " << kind << " " << other.Name() << " without an enter";
        inside = phase != 2;
        Entries.push_back({kind, other.Name(), PhysicsWorld::Current().StepCount()});
    }
    std::map<std::uint64_t, bool> m_Collisions, m_Triggers;
};

}  // namespace engine::test
