/*
 * Builds a small running game for object tests: managers first, then the input template, then one
 * frame that lets the game flow load its level. Only after that frame is the player looked up, or
 * created when the flow brought none. The helpers then act on this scene, driving touches frame by
 * frame, sending presses through physics and placing templates or plain boxes.
 */
#include "gameplay/ObjectsRig.h"

#include "input/HUDManager.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Collider.h"
#include "services/sound/SoundManager.h"
#include "state/StorageManager.h"
#include "support/Paths.h"

namespace test {

namespace {
const std::filesystem::path k_Assets = test::FixturesRoot() / "gameplay_objects";
}

ObjectsRig::ObjectsRig() {
    UseAssets(k_Assets);
    UseHost();
    engine::AudioMixer::SetCurrent(&Mixer);
    engine::Scene& scene = GetScene();

    engine::GameObject& managers = scene.CreateGameObject("Managers");
    // The parent stays inactive while the managers are added, so they come up together below, with
    // SFXGameAudioSource already assigned.
    managers.SetActive(false);
    scene.CreateGameObject("Storage", &managers.GetTransform()).AddComponent<TessalySDKSlim::StorageManager>();
    scene.CreateGameObject("Game", &managers.GetTransform()).AddComponent<TessalySDKSlim::GameManager>();
    engine::GameObject& sound = scene.CreateGameObject("Sound", &managers.GetTransform());
    auto& effects = sound.AddComponent<engine::AudioSource>();
    sound.AddComponent<TessalySDKSlim::SoundManager>().SFXGameAudioSource = &effects;
    managers.SetActive(true);
    Make("templates/scene/Input.json");
    Step();  // first frame: the game flow loads its level

    m_Player = scene.FindObjectOfType<Project::Core::PlayerController>();
    if (!m_Player) m_Player = &scene.CreateGameObject("Player").AddComponent<Project::Core::PlayerController>();
}

// The current mixer points at this rig's own member, so it is cleared here, before that member is
// destroyed.
ObjectsRig::~ObjectsRig() { engine::AudioMixer::SetCurrent(nullptr); }

TessalySDKSlim::ExtendedButton& ObjectsRig::InputButton() {
    return *TessalySDKSlim::HUDManager::Instance()->InputButton;
}

void ObjectsRig::SetLevel(int level) { TessalySDKSlim::StorageManager::Instance()->SetCurrentLevel(level); }

void ObjectsRig::StartLevel() { Game().LevelStarted(); }

engine::GameObject& ObjectsRig::Make(std::string_view assetPath, engine::Transform* parent,
                                     const engine::Vector3& position, const engine::Vector3& euler) {
    auto loaded = engine::AssetStore::Current().LoadTemplate(assetPath);
    // A reference cannot report failure, so a template that does not load throws with the loader's
    // error text.
    if (!loaded) throw std::runtime_error(loaded.Error);
    return engine::Instantiate(GetScene(), *loaded.Value, position, engine::Math::Euler(euler), parent);
}

engine::GameObject& ObjectsRig::StaticBox(const engine::Vector3& center, const engine::Vector3& size, int layer) {
    engine::GameObject& box = GetScene().CreateGameObject("Box");
    box.SetLayer(layer);
    box.GetTransform().SetPosition(center);
    box.AddComponent<engine::BoxCollider>().SetSize(size);
    return box;
}

void ObjectsRig::TapScreen() {
    Host()->Scripted()->Down({540, 960});
    // The press gets a frame of its own; without this step, down and up would fall into the same
    // frame.
    Step();
    Host()->Scripted()->Up();
    Step();
}

bool ObjectsRig::PressAt(const engine::Vector3& world) {
    // The ray starts 20 units above the point, so a point at y = 0 is probed from y = 20
    // downwards.
    const engine::Ray down{world + engine::Vector3(0, 20, 0), {0, -1, 0}};
    return Host()->Physics().PressAt(down) != nullptr;
}

void ObjectsRig::Author(engine::Component& component, const engine::Json& fields) {
    engine::Fields reader = engine::Fields::Reader(fields, "test", component.Name());
    component.Describe(reader);
    // A misspelt key fails the test just as a bad value does. The assertion leaves only this
    // function, so the calling test runs on.
    ASSERT_EQ(reader.ReportUnknownKeys() + reader.ErrorCount(), 0) << fields.dump();
}

}  // namespace test
