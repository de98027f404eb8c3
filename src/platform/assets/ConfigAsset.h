#pragma once
// ConfigAsset: the base of configuration assets, data objects read from one JSON file each.
//
// The file names its type and lists the fields the type describes:
//
//     {"$type": "GameConfig", "Input": {"DragSensitivity": 1.5}, ...}
//
// A type declares its name and registers itself, like a component:
//
//     class GameConfig : public engine::ConfigAsset {
//         DEFLECT_CONFIG_ASSET(GameConfig)
//         void Describe(engine::Fields& f) override { f("Input", Input); }
//     };
//     DEFLECT_REGISTER_CONFIG_ASSET(GameConfig);   // in its .cpp
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/Fields.h"
#include "platform/assets/Registry.h"

namespace engine {

class ConfigAsset {
public:
    virtual ~ConfigAsset() = default;
    virtual std::string_view TypeName() const = 0;
    /// Fields read from the asset file.
    virtual void Describe(Fields&) {}
    /// The asset path it was loaded from ("config/GameConfig.json").
    const std::string& AssetPath() const { return m_AssetPath; }

private:
    friend class AssetStore;
    std::string m_AssetPath;
};

using ConfigAssetFactory = std::shared_ptr<ConfigAsset> (*)();
using ConfigAssetRegistry = TypeRegistry<ConfigAssetFactory>;

}  // namespace engine

/// Declares a configuration asset type's name, the "$type" its files carry.
#define DEFLECT_CONFIG_ASSET(Type)                        \
public:                                                   \
    static constexpr std::string_view k_TypeName = #Type; \
    std::string_view TypeName() const override { return k_TypeName; }

/// Registers a configuration asset type under its k_TypeName; place it in the type's .cpp, followed by ';'.
#define DEFLECT_REGISTER_CONFIG_ASSET(Type)                                                           \
    [[maybe_unused]] static const bool DEFLECT_ASSETS_CONCAT(s_ConfigAssetRegistered_, __COUNTER__) = \
        ::engine::ConfigAssetRegistry::Register(                                                      \
            Type::k_TypeName, []() -> std::shared_ptr<::engine::ConfigAsset> { return std::make_shared<Type>(); })
