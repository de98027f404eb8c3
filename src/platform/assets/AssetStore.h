#pragma once
// AssetStore: the game's authored content, JSON files under one root folder, named by asset paths
// relative to it ("templates/Ball.json", "scenes/main.json").
//
// - Each file is read and parsed once; templates and configuration assets are built once and shared.
//   A failed load is remembered too, so its error line is written once.
// - Loads return an AssetResult: the asset, or none with the reason (the same text as the error
//   line). Content that is required (the main scene, the game configuration) is checked by the
//   caller, which stops the start-up with that message.
// - Configuration assets of a type are found by their "$type" among all JSON files under the root.
//
//     auto scene = engine::AssetStore::Current().LoadTemplate("scenes/main.json");
//     if (!scene) { std::fprintf(stderr, "%s\n", scene.Error.c_str()); return 1; }
//     engine::InstantiateScene(runtime.GetScene(), *scene.Value);
//     auto configs = engine::AssetStore::Current().LoadAll<GameConfig>();
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/ConfigAsset.h"
#include "platform/assets/Template.h"

namespace engine {

/// A loaded asset, or none and why.
template <class T>
struct AssetResult {
    std::shared_ptr<T> Value;
    /// The error line written when the load failed; empty on success.
    std::string Error;
    explicit operator bool() const { return Value != nullptr; }
};

class AssetStore {
public:
    /// `root`: the content folder (by default $DEFLECT_ASSETS, else the build tree's assets/).
    explicit AssetStore(std::filesystem::path root = DefaultRoot());
    AssetStore(const AssetStore&) = delete;
    AssetStore& operator=(const AssetStore&) = delete;

    static std::filesystem::path DefaultRoot();
    /// The store the game loads from: the one set with SetCurrent, else one on DefaultRoot().
    static AssetStore& Current();
    /// Not owned; nullptr goes back to the default store.
    static void SetCurrent(AssetStore* store);

    const std::filesystem::path& Root() const { return m_Root; }

    /// The parsed file. Fails on a missing file and on malformed JSON (naming the parse position).
    AssetResult<const Json> LoadJson(std::string_view assetPath);
    /// The template of the file; its faults are reported but only a missing file, malformed JSON, a
    /// top that is not an object or a cycle of template references make the load fail.
    AssetResult<const Template> LoadTemplate(std::string_view assetPath);
    /// The configuration asset of the file, of the registered type its "$type" names.
    AssetResult<ConfigAsset> LoadConfig(std::string_view assetPath);

    /// Every configuration asset under the root whose "$type" is `typeName`, loading what is not
    /// loaded yet; in asset path order.
    std::vector<std::shared_ptr<ConfigAsset>> LoadAll(std::string_view typeName);
    /// The configuration assets of that type loaded so far, in asset path order.
    std::vector<std::shared_ptr<ConfigAsset>> Loaded(std::string_view typeName) const;

    template <class T>
    std::vector<std::shared_ptr<T>> LoadAll() {
        return cast<T>(LoadAll(T::k_TypeName));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> Loaded() const {
        return cast<T>(Loaded(T::k_TypeName));
    }

private:
    template <class T>
    using Cache = std::map<std::string, AssetResult<T>, std::less<>>;

    template <class T>
    static std::vector<std::shared_ptr<T>> cast(const std::vector<std::shared_ptr<ConfigAsset>>& assets) {
        std::vector<std::shared_ptr<T>> typed;
        for (const auto& a : assets)
            if (auto t = std::dynamic_pointer_cast<T>(a)) typed.push_back(std::move(t));
        return typed;
    }
    template <class T>
    static AssetResult<T> remember(Cache<T>& cache, std::string_view assetPath, AssetResult<T> result);
    template <class T>
    static AssetResult<T> fail(std::string message);

    AssetResult<const Json> readJson(const std::string& assetPath) const;
    AssetResult<const Json> loadObject(std::string_view assetPath);
    AssetResult<ConfigAsset> readConfig(const Json& top, const std::string& assetPath);

    std::filesystem::path m_Root;
    Cache<const Json> m_Json;
    Cache<const Template> m_Templates;
    Cache<ConfigAsset> m_Configs;
    /// Templates being loaded, outermost first: one that appears again is a cycle.
    std::vector<std::string> m_Loading;
};

}  // namespace engine
