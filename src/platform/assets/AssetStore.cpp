/*
 * Loads JSON files below a root folder and turns them into templates or configuration assets, with
 * one cache for each of the three kinds. Templates and configuration assets both start from the
 * cached JSON, and failures are cached like successes, except where a template is refused because
 * of the loads around it. Loading a template can lead back into the store for the templates it
 * instances, so the paths in progress are kept on a stack that detects cycles and bounds the
 * depth.
 */
#include "platform/assets/AssetStore.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/JsonText.h"
#include "platform/log/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

AssetStore* s_Current = nullptr;

/// How many templates may be loading at once, each instancing the next (authored content needs a few).
constexpr std::size_t k_MaxTemplateNesting = 16;

/// Configuration assets have no objects to refer to; they may name templates.
class ConfigResolver final : public ReferenceResolver {
public:
    explicit ConfigResolver(AssetStore& store) : m_Store(store) {}
    GameObject* FindObject(std::string_view) override { return nullptr; }
    std::shared_ptr<const Template> LoadTemplate(std::string_view assetPath) override {
        return m_Store.LoadTemplate(assetPath).Value;
    }

private:
    AssetStore& m_Store;
};

}  // namespace

AssetStore::AssetStore(fs::path root) : m_Root(std::move(root)) {}

fs::path AssetStore::DefaultRoot() {
    // An empty variable counts as unset and gives the folder fixed at build time.
    if (const char* env = std::getenv("DEFLECT_ASSETS"); env && *env) return env;
    return DEFLECT_ASSET_DIR;
}

AssetStore& AssetStore::Current() {
    // The fallback is built on the first call, even when another store is current, and lives until
    // the program ends.
    static AssetStore fallback;
    return s_Current ? *s_Current : fallback;
}

// Keeps a plain pointer without ownership: the store has to stay alive while it is current.
// Passing nullptr brings the fallback back.
void AssetStore::SetCurrent(AssetStore* store) { s_Current = store; }

template <class T>
AssetResult<T> AssetStore::fail(std::string message) {
    // Logging happens here, where the failure arises. Callers that pass the message on, as
    // LoadTemplate does with a JSON error, build the result directly so that it is not logged
    // twice.
    Log::Error(message);
    return {nullptr, std::move(message)};
}

template <class T>
AssetResult<T> AssetStore::remember(Cache<T>& cache, std::string_view assetPath, AssetResult<T> result) {
    // The cached copy and the returned one share the same asset. An entry already present under
    // that path is kept.
    cache.emplace(std::string(assetPath), result);
    return result;
}

// ---- files ----

AssetResult<const Json> AssetStore::LoadJson(std::string_view assetPath) {
    // A remembered failure is returned as well, so a missing file is neither looked for nor logged
    // again. The key is the path as spelled: "a.json" and "./a.json" are two entries.
    if (const auto it = m_Json.find(assetPath); it != m_Json.end()) return it->second;
    return remember(m_Json, assetPath, readJson(std::string(assetPath)));
}

AssetResult<const Json> AssetStore::readJson(const std::string& assetPath) const {
    const fs::path file = m_Root / assetPath;
    std::error_code ec;
    std::ifstream in;
    // The stream stays closed unless the path is a regular file, so the single check below covers
    // missing files, folders and files that cannot be opened. The error code keeps the query from
    // throwing.
    if (fs::is_regular_file(file, ec)) in.open(file, std::ios::binary);
    if (!in.is_open()) return fail<const Json>(assetPath + ": no such asset file under " + m_Root.string());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    JsonParse parsed = ParseJson(text);
    if (!parsed.Value) return fail<const Json>(assetPath + ": " + parsed.Error);
    return {std::make_shared<const Json>(std::move(*parsed.Value)), {}};
}

// A top level that is not an object is an error only for this caller: the JSON cache keeps the
// valid value, and LoadTemplate and LoadConfig remember the failure in their own caches.
AssetResult<const Json> AssetStore::loadObject(std::string_view assetPath) {
    AssetResult<const Json> json = LoadJson(assetPath);
    if (json && !json.Value->is_object())
        return fail<const Json>(std::string(assetPath) + ": expected a JSON object at the top, found " +
                                json.Value->type_name());
    return json;
}

// ---- templates ----

AssetResult<const Template> AssetStore::LoadTemplate(std::string_view assetPath) {
    if (const auto it = m_Templates.find(assetPath); it != m_Templates.end()) return it->second;
    // m_Loading lists the templates being parsed, outermost first. If A instances B and B
    // instances A, the inner request for A finds it there and reports "A -> B -> A".
    if (std::find(m_Loading.begin(), m_Loading.end(), assetPath) != m_Loading.end()) {
        std::string chain;
        for (const std::string& p : m_Loading) chain += p + " -> ";
        // Not remembered: the outer load of this template goes on and succeeds.
        return fail<const Template>(std::string(assetPath) + ": template cycle: " + chain + std::string(assetPath));
    }
    // With 16 templates already in progress, a request for a 17th is refused.
    if (m_Loading.size() >= k_MaxTemplateNesting)
        // Not remembered either: loaded from closer to the top, the same template is fine.
        return fail<const Template>(std::string(assetPath) + ": templates instance one another more than " +
                                    std::to_string(k_MaxTemplateNesting) + " deep: " + m_Loading.front() + " -> ...");
    const AssetResult<const Json> top = loadObject(assetPath);
    if (!top) return remember<const Template>(m_Templates, assetPath, {nullptr, top.Error});
    // The path is on the stack only while its template is parsed, since parsing gets this store to
    // load nested templates through. Were it left there, a later request for an uncached template
    // could be mistaken for nested loading.
    m_Loading.emplace_back(assetPath);
    std::shared_ptr<const Template> parsed = ParseTemplate(*top.Value, std::string(assetPath), *this);
    m_Loading.pop_back();
    return remember<const Template>(m_Templates, assetPath, {std::move(parsed), {}});
}

// ---- configuration assets ----

AssetResult<ConfigAsset> AssetStore::LoadConfig(std::string_view assetPath) {
    // Every caller gets the same object, and it is not const, so a change made through one pointer
    // is seen by all holders.
    if (const auto it = m_Configs.find(assetPath); it != m_Configs.end()) return it->second;
    const AssetResult<const Json> top = loadObject(assetPath);
    if (!top) return remember<ConfigAsset>(m_Configs, assetPath, {nullptr, top.Error});
    return remember(m_Configs, assetPath, readConfig(*top.Value, std::string(assetPath)));
}

AssetResult<ConfigAsset> AssetStore::readConfig(const Json& top, const std::string& assetPath) {
    const auto type = top.find("$type");
    if (type == top.end() || !type->is_string())
        return fail<ConfigAsset>(assetPath + ": $type: expected the name of a configuration asset type, found " +
                                 (type == top.end() ? "nothing" : JsonExcerpt(*type)));
    const ConfigAssetFactory factory = ConfigAssetRegistry::Find(type->get<std::string>());
    if (!factory)
        return fail<ConfigAsset>(assetPath + ": $type: unknown configuration asset type '" + type->get<std::string>() +
                                 "'");
    std::shared_ptr<ConfigAsset> asset = factory();
    asset->m_AssetPath = assetPath;
    // The reader is given a pointer to the resolver, so the resolver is declared first and
    // outlives it.
    ConfigResolver resolver(*this);
    Fields f = Fields::Reader(top, assetPath, "", &resolver);
    std::string typeName;
    // The type is already known; it is read again so that the reader has met "$type" before
    // unknown keys are reported.
    f("$type", typeName);
    asset->Describe(f);
    f.ReportUnknownKeys();
    // Taken after Describe, once the asset's fields have gone through the reader.
    asset->m_OutOfRange = f.OutOfRange();
    return {std::move(asset), {}};
}

std::vector<std::shared_ptr<ConfigAsset>> AssetStore::LoadAll(std::string_view typeName) {
    std::error_code ec;
    if (!fs::is_directory(m_Root, ec)) {
        Log::Error("no asset folder at " + m_Root.string());
        return {};
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(m_Root, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".json")
            files.push_back(entry.path().lexically_relative(m_Root).generic_string());
    // Directory iteration has no specified order; sorting makes the order of the result
    // repeatable.
    std::sort(files.begin(), files.end());

    std::vector<std::shared_ptr<ConfigAsset>> found;
    for (const std::string& path : files) {
        const AssetResult<const Json> json = LoadJson(path);
        // Every .json file below the root is parsed to find its type. One that fails has been
        // logged by LoadJson and is skipped, so a broken file does not stop the rest from loading.
        if (!json || !json.Value->is_object()) continue;
        const auto type = json.Value->find("$type");
        // Filtering on the raw JSON means that files of other types are never built as assets
        // here.
        if (type == json.Value->end() || !type->is_string() || type->get_ref<const std::string&>() != typeName)
            continue;
        if (AssetResult<ConfigAsset> asset = LoadConfig(path)) found.push_back(std::move(asset.Value));
    }
    return found;
}

// Looks only in the cache and reads no files. The cache also holds failures, whose value is null,
// hence the test before TypeName.
std::vector<std::shared_ptr<ConfigAsset>> AssetStore::Loaded(std::string_view typeName) const {
    std::vector<std::shared_ptr<ConfigAsset>> found;
    for (const auto& [path, result] : m_Configs)
        if (result.Value && result.Value->TypeName() == typeName) found.push_back(result.Value);
    return found;
}

}  // namespace engine
