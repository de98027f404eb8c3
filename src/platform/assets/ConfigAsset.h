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
#include <vector>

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
    /// Why the game must not run on this asset, one line each naming the file and the field: here, the
    /// values the file gives outside their field's range (those fields kept their construction values).
    virtual std::vector<std::string> Problems() const {
        std::vector<std::string> problems;
        for (const std::string& line : m_OutOfRange) problems.push_back(m_AssetPath + ": " + line);
        return problems;
    }

private:
    friend class AssetStore;
    std::string m_AssetPath;
    /// Fields::OutOfRange of the read.
    std::vector<std::string> m_OutOfRange;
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
