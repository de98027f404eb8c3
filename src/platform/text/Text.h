#pragma once
// Text forms of values as the game's log lines and stored values show them.
//
// Booleans read "True"/"False"; floats use the shortest text that reads back to the same float,
// with an exponent written as "E-05" / "E+15"; integers in plain decimal.
#include <string>
#include <string_view>

namespace engine::Text {

std::string ToText(bool value);
std::string ToText(float value);
std::string ToText(double value);
std::string ToText(int value);
std::string ToText(long long value);
inline std::string ToText(std::string_view value) { return std::string(value); }

/// Replaces "{0}", "{1}", ... with the given texts, in the way the game's format strings expect.
std::string Format(std::string_view pattern, std::initializer_list<std::string> args);

/// Strict number parsing of a whole text (surrounding blanks allowed); false on anything else.
bool ParseInt(std::string_view text, int& out);
bool ParseFloat(std::string_view text, float& out);
bool ParseBool(std::string_view text, bool& out);

}  // namespace engine::Text
