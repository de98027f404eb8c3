#pragma once
// JsonText: reading JSON text that anyone may have written, and showing JSON values in error lines.
//
// ParseJson never throws and never recurses: nesting deeper than k_MaxJsonDepth is refused while
// the text is read, so no deeper value ever reaches the code that walks values recursively
// (reading fields, copying, printing).
//
//     JsonParse parsed = ParseJson(text);
//     if (!parsed.Value) Log::Error(file + ": " + parsed.Error);
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets/JsonFwd.h"

namespace engine {

/// The deepest nesting of arrays and objects accepted (authored content uses fewer than 16).
constexpr int k_MaxJsonDepth = 64;

struct JsonParse {
    std::optional<Json> Value;
    /// Why there is no value: "malformed JSON: parse error at line 4, column 1: ...", or the JSON path
    /// and the fault ("GamePlay.ShotInterval: number overflow parsing '1e999'").
    std::string Error;
};

JsonParse ParseJson(std::string_view text);

/// `value` as compact JSON text for an error line, cut short when it is long.
std::string JsonExcerpt(const Json& value);

/// The message of a JSON library exception without its "[json.exception.type_error.302] " tag.
std::string JsonErrorMessage(const Json::exception& e);

}  // namespace engine
