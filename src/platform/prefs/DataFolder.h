#pragma once
// The user's data folder: the preference store and the outside-service records live in it.
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

class DataFolder {
public:
    /// The preference store's file name inside the data folder.
    static constexpr std::string_view k_PreferencesFileName = "prefs.sqlite";

    /// The override (from --data-dir) when given; else $XDG_DATA_HOME/deflect when XDG_DATA_HOME is an absolute
    /// path; else $HOME/.local/share/deflect (the account's home from the user database when HOME is unset).
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& overrideDir);

    /// The process-wide data folder; Resolve(std::nullopt) until SetCurrent is called.
    static const std::filesystem::path& Current();
    static void SetCurrent(std::filesystem::path folder);
};

}  // namespace engine
