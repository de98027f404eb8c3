#pragma once
// Registries of the types that assets name by text: components and transform types (configuration
// asset types are in ConfigAsset.h).
//
// A type registers itself once, in a .cpp next to it:
//
//     DEFLECT_REGISTER_COMPONENT(Launcher);
//     DEFLECT_REGISTER_TRANSFORM(RectTransform);
//
// The name is the type's k_TypeName (from DEFLECT_COMPONENT). Programs link the libraries as whole
// archives, so these static registrars are kept although nothing references them.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace engine {

/// Name to factory table, one per factory type, filled during static initialisation.
template <class Factory>
class TypeRegistry {
public:
    /// Adds a factory. A name registered twice is a programming error: it is reported and the first kept.
    static bool Register(std::string_view typeName, Factory factory) {
        const bool added = table().emplace(std::string(typeName), factory).second;
        if (!added) Log::Error("two types are registered as '" + std::string(typeName) + "'; the first one is used");
        return added;
    }
    /// The factory registered under that name, or nullptr.
    static Factory Find(std::string_view typeName) {
        const auto it = table().find(typeName);
        return it == table().end() ? nullptr : it->second;
    }

    /// Every registered name, in alphabetical order.
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& [name, factory] : table()) names.push_back(name);
        return names;
    }

private:
    static std::map<std::string, Factory, std::less<>>& table() {
        static std::map<std::string, Factory, std::less<>> factories;
        return factories;
    }
};

/// Adds a component of one type to an object (through AddComponent, which sets its per-frame callbacks).
using ComponentFactory = Component& (*)(GameObject&);

class ComponentRegistry : public TypeRegistry<ComponentFactory> {
public:
    /// A new component of the named type on `owner`, or nullptr when the name is unknown.
    static Component* Create(std::string_view typeName, GameObject& owner) {
        const ComponentFactory factory = Find(typeName);
        return factory ? &factory(owner) : nullptr;
    }
};

/// Creates an object whose transform is of one type.
using TransformFactory = GameObject& (*)(Scene&, std::string name, Transform* parent);

class TransformRegistry : public TypeRegistry<TransformFactory> {
public:
    /// A new object with a transform of the named type, or nullptr when the name is unknown.
    static GameObject* Create(std::string_view typeName, Scene& scene, std::string name, Transform* parent) {
        const TransformFactory factory = Find(typeName);
        return factory ? &factory(scene, std::move(name), parent) : nullptr;
    }
};

}  // namespace engine

#define DEFLECT_ASSETS_CONCAT_(a, b) a##b
#define DEFLECT_ASSETS_CONCAT(a, b) DEFLECT_ASSETS_CONCAT_(a, b)

/// Registers a component type under its k_TypeName; place it in the type's .cpp, followed by ';'.
#define DEFLECT_REGISTER_COMPONENT(Type)                                                            \
    [[maybe_unused]] static const bool DEFLECT_ASSETS_CONCAT(s_ComponentRegistered_, __COUNTER__) = \
        ::engine::ComponentRegistry::Register(                                                      \
            Type::k_TypeName,                                                                       \
            [](::engine::GameObject& owner) -> ::engine::Component& { return owner.AddComponent<Type>(); })

/// Registers a Transform subtype under its k_TypeName; place it in the type's .cpp, followed by ';'.
#define DEFLECT_REGISTER_TRANSFORM(Type)                                                                         \
    [[maybe_unused]] static const bool DEFLECT_ASSETS_CONCAT(s_TransformRegistered_, __COUNTER__) =              \
        ::engine::TransformRegistry::Register(                                                                   \
            Type::k_TypeName,                                                                                    \
            [](::engine::Scene& scene, std::string name, ::engine::Transform* parent) -> ::engine::GameObject& { \
                return scene.CreateGameObjectWith<Type>(std::move(name), parent);                                \
            })
