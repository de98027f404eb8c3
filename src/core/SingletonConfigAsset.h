#pragma once
// SingletonConfigAsset<T>: access to the one configuration asset of type T. The first use takes the
// assets of the type the store has loaded, else loads every asset of the type under its root, and
// keeps the first for the rest of the run.
//
// More than one asset of the type: the first (in asset path order) is used, after an error line.
// None: an error line and no value; callers then go on without it. Both lines name the type in full,
// with its namespaces ("TessalySDKSlim::GameSettings").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/log/Log.h"

namespace TessalySDKSlim {

/// The name of T with its namespaces, as the compiler spells it in a function signature.
template <class T>
std::string_view FullTypeName() {
    const std::string_view signature = __PRETTY_FUNCTION__;  // "... [with T = ns::Type; ...]" or "... [T = ns::Type]"
    const std::size_t start = signature.find("T = ") + 4;
    const std::size_t end = signature.find_first_of(";]", start);
    return signature.substr(start, end - start);
}

template <class T>
class SingletonConfigAsset : public engine::ConfigAsset {
public:
    /// The asset, or nullptr when the store has none of the type.
    static T* Instance();
    /// Forgets the asset found, so the next Instance() looks again (after the asset store changed).
    static void ClearInstance() { s_Instance.reset(); }

private:
    static inline std::shared_ptr<T> s_Instance;
};

template <class T>
T* SingletonConfigAsset<T>::Instance() {
    if (s_Instance) return s_Instance.get();
    engine::AssetStore& store = engine::AssetStore::Current();
    std::vector<std::shared_ptr<T>> found = store.template Loaded<T>();
    if (found.empty()) found = store.template LoadAll<T>();
    if (!found.empty() && found.front()) s_Instance = found.front();

    const std::string prefix = "[SingletonConfigAsset] ";
    const std::string typeName(FullTypeName<T>());
    if (found.size() > 1)
        engine::Log::Error(prefix + "You have more than 1 object of type - " + typeName + ". Choosing first.");
    else if (found.empty())
        engine::Log::Error(prefix + "Something is wrong. Can't find the object - " + typeName +
                           ". Make sure it's on the Resources folder.");
    return s_Instance.get();
}

}  // namespace TessalySDKSlim
