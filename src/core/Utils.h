#pragma once
// Utils: small collection helpers and the store links. "None" is whatever compares equal to nullptr
// (a Ref whose target is gone, a null pointer).
#include <map>
#include <memory>
#include <string>
#include <string_view>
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

// Store links. The iOS identifier is taken but not used: every platform gets the Android store link.

/// Opens the game's store page and reports "OpenStoreURL"; an empty Android id is an error line and nothing opens.
void OpenUrlStore(std::string_view i_GooglePlayId, std::string_view i_AppStoreId);
/// The same for a promoted game, reporting "OpenCrossPromoUrlStore".
void OpenCrossPromoUrlStore(std::string_view i_GooglePlayId, std::string_view i_AppStoreId);
/// The store link, or the empty string with an error line when the Android id is empty.
std::string GetUrlStore(std::string_view i_GooglePlayId, std::string_view i_AppStoreId);

}  // namespace TessalySDKSlim::Utils
