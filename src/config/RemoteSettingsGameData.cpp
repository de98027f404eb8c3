/*
 * Carries a subclass's fields to and from JSON through its one Describe, which reads or writes
 * according to the Fields object it is handed. Init and SetJson fill the fields; both printing
 * methods share toJson.
 */
#include "config/RemoteSettingsGameData.h"

#include "platform/assets/JsonText.h"
#include "platform/log/Log.h"

namespace TessalySDKSlim {

namespace {
constexpr std::string_view k_SetJsonError = "GameDataRemoteSettingsBase-SetJson-JsonString error: ";
constexpr int k_PrettyIndent = 4;
}  // namespace

void GameDataRemoteSettingsBase::Init(std::optional<std::string> i_JsonString,
                                      std::function<void()> /*i_OnValueChangedCallback*/) {
    // The configuration must load first: run after SetJson, it could overwrite values the text had
    // just set.
    LoadFromGameConfiguration();
    if (i_JsonString) SetJson(*i_JsonString);
}

void GameDataRemoteSettingsBase::SetJson(std::string_view i_JsonString) {
    engine::JsonParse parsed = engine::ParseJson(i_JsonString);
    if (!parsed.Value) {
        engine::Log::Error(std::string(k_SetJsonError) + parsed.Error);
        return;
    }
    const engine::Json& json = *parsed.Value;
    // Valid JSON such as [1, 2] gets past the parser but has no keys to match fields with, so it
    // stops before Describe.
    if (!json.is_object()) {
        engine::Log::Error(std::string(k_SetJsonError) + "expected a JSON object, found " + engine::JsonExcerpt(json));
        return;
    }
    engine::Fields reader = engine::Fields::Reader(json, "GameDataRemoteSettings", "");
    Describe(reader);
}

std::string GameDataRemoteSettingsBase::SettingsJsonParsedPretty() { return toJson().dump(k_PrettyIndent); }

std::string GameDataRemoteSettingsBase::SettingsJsonParsedNonPretty() { return toJson().dump(); }

engine::Json GameDataRemoteSettingsBase::toJson() {
    // Starts as an object, so a subclass that lists no fields prints {} rather than null.
    engine::Json json = engine::Json::object();
    engine::Fields writer = engine::Fields::Writer(json);
    Describe(writer);
    return json;
}

}  // namespace TessalySDKSlim
