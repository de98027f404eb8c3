/*
 * Lists every registered component and transform type with its fields as JSON, by creating one
 * instance of each in a temporary scene and letting its own Describe report to a field lister.
 */
#include "ComponentTypes.h"

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"
#include "platform/scene/Scene.h"

namespace components {

using nlohmann::json;

namespace {

json fieldsOf(engine::Component& described) {
    json fields = json::array();
    engine::Fields lister = engine::Fields::Lister(fields);
    described.Describe(lister);
    return fields;
}

}  // namespace

json Listing() {
    // Made on objects that never wake, as a template is checked.
    engine::Scene scene;
    // Declared after the scene, so it is destroyed first, while the scene still exists.
    engine::Scene::AwakeSuspension suspension(scene);
    json listing = json::array();
    for (const std::string& type : engine::ComponentRegistry::Names()) {
        engine::GameObject& owner = scene.CreateGameObject(type);
        engine::Component* component = engine::ComponentRegistry::Create(type, owner);
        listing.push_back({{"type", type}, {"kind", "component"}, {"fields", fieldsOf(*component)}});
    }
    for (const std::string& type : engine::TransformRegistry::Names()) {
        // A transform comes with its object, so this registry creates the owner too.
        engine::GameObject* owner = engine::TransformRegistry::Create(type, scene, type, nullptr);
        listing.push_back({{"type", type}, {"kind", "transform"}, {"fields", fieldsOf(owner->GetTransform())}});
    }
    return listing;
}

}  // namespace components
