#pragma once
// Utils: small collection helpers. "None" is whatever compares equal to nullptr (a Ref whose target
// is gone, a null pointer).
#include <map>
#include <memory>
#include <vector>

namespace TessalySDKSlim::Utils {

/// Removes every entry whose value is none.
template <class Map>
void ClearNullInDic(Map& map) {
    std::erase_if(map, [](const auto& entry) { return entry.second == nullptr; });
}

/// Removes every none item.
template <class T>
void ClearNullInList(std::vector<T>& list) {
    std::erase_if(list, [](const T& item) { return item == nullptr; });
}

/// Creates the sorted map if it is absent, then empties it.
template <class V>
void InitAndClearDic(std::unique_ptr<std::map<int, V>>& map) {
    if (!map) map = std::make_unique<std::map<int, V>>();
    map->clear();
}

}  // namespace TessalySDKSlim::Utils
