#pragma once
// GameDataRemoteSettingsBase: a base for game settings whose public fields can be overwritten from a JSON text (for
// example one delivered as a remote value) and printed back as JSON. A subclass lists its public fields once in
// Describe, as components do; the JSON keys are those names.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/Fields.h"

namespace TessalySDKSlim {

class GameDataRemoteSettingsBase {
public:
    virtual ~GameDataRemoteSettingsBase() = default;

    /// Fills the fields from the game configuration.
    virtual void LoadFromGameConfiguration() = 0;
    /// LoadFromGameConfiguration, then SetJson when a text is given. The callback is not kept.
    virtual void Init(std::optional<std::string> i_JsonString = std::nullopt,
                      std::function<void()> i_OnValueChangedCallback = {});
    /// Overwrites the fields present in the text; others keep their values. A text that is not a JSON object is
    /// reported as the error line "GameDataRemoteSettingsBase-SetJson-JsonString error: <message>" and changes
    /// nothing; a field of the wrong type is reported and keeps its value.
    virtual void SetJson(std::string_view i_JsonString);
    /// The public fields.
    virtual void Describe(engine::Fields& f) = 0;

    /// The fields as indented JSON.
    std::string SettingsJsonParsedPretty();
    void SetSettingsJsonParsedPretty(std::string_view i_JsonString) { SetJson(i_JsonString); }
    /// The fields as JSON on one line.
    std::string SettingsJsonParsedNonPretty();

    /// A hook for an authoring tool; nothing in the game sets or raises it.
    std::function<void()> OnValueChangedEditorCallback;
    void OnValueChangedEditor() {}

private:
    engine::Json toJson();
};

}  // namespace TessalySDKSlim
