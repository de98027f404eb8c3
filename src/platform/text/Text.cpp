/*
 * Converts numbers and booleans to text and back, and fills numbered placeholders in patterns.
 * Floating-point output goes through floatText, which picks the notation and gets the shortest
 * digits from shortestText. The integer and float parsers share parseWhole, and Format uses
 * ParseInt to read its indices. Two variants of shortestText and readNumber exist, chosen by
 * whether the library offers to_chars for floating point.
 */
#include "platform/text/Text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace engine::Text {

namespace {
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

#if defined(__cpp_lib_to_chars)
/// The fewest digits that read back as `value`, in fixed or scientific notation ("1e-05").
template <class F>
std::string shortestText(F value, bool scientific) {
    // Room enough for what floatText asks: fixed notation is used only for zero and for magnitudes
    // from 1e-5 to below 1e15.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   scientific ? std::chars_format::scientific : std::chars_format::fixed);
    return std::string(buffer, end);
}

template <class N>
std::from_chars_result readNumber(const char* first, const char* last, N& value) {
    return std::from_chars(first, last, value);
}
#else
// The browser build's libc++ has no floating-point to_chars or from_chars: the same results from
// the C library, trying ever more digits until the text reads back as the value.
template <class F>
F readBack(const char* text, char** end) {
    if constexpr (std::is_same_v<F, float>)
        return std::strtof(text, end);
    else
        return std::strtod(text, end);
}

template <class F>
std::string shortestText(F value, bool scientific) {
    char buffer[64];
    // Starts at one digit, so 0.5 stops at "5e-01". Seventeen significant digits identify any
    // double, which bounds the loop.
    for (int digits = 1;; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
        if (readBack<F>(buffer, nullptr) == value || digits == 17) break;
    }
    std::string text = buffer;
    if (scientific) return text;
    // d.ddde±x to fixed notation with exactly those digits.
    const bool negative = text[0] == '-';
    const auto e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    // The mantissa's digits without sign or point: "-1.25e+01" gives "125", with the exponent 1
    // kept apart.
    std::string digits;
    for (char c : text.substr(negative, e - negative))
        if (c != '.') digits += c;
    std::string fixed;
    if (exponent < 0) {
        // 1.5e-03 has digits "15" and exponent -3, so two zeros go between the point and the
        // digits: "0.0015".
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        // The whole part needs exponent + 1 digits. 1.5e+03 is padded from "15" to "1500";
        // 1.25e+01 splits "125" into "12" and "5", giving "12.5".
        if (digits.size() < static_cast<std::size_t>(exponent) + 1) digits.resize(static_cast<std::size_t>(exponent) + 1, '0');
        fixed = digits.substr(0, static_cast<std::size_t>(exponent) + 1);
        if (digits.size() > static_cast<std::size_t>(exponent) + 1) fixed += "." + digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return negative ? "-" + fixed : fixed;
}

template <class N>
std::from_chars_result readNumber(const char* first, const char* last, N& value) {
    if constexpr (std::is_integral_v<N>) {
        return std::from_chars(first, last, value);
    } else {
        // from_chars reads no hexadecimal and no leading spaces, and reports what does not fit.
        const std::string text(first, last);
        if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text.find_first_of("xX") != std::string::npos)
            return {first, std::errc::invalid_argument};
        char* end = nullptr;
        // strtof and strtod set errno only on an error, so an earlier ERANGE has to be cleared
        // first.
        errno = 0;
        const N read = readBack<N>(text.c_str(), &end);
        if (end == text.c_str()) return {first, std::errc::invalid_argument};
        if (errno == ERANGE) return {first + (end - text.c_str()), std::errc::result_out_of_range};
        value = read;
        return {first + (end - text.c_str()), std::errc()};
    }
}
#endif

template <class F>
std::string floatText(F value) {
    // Handled first, because the magnitude test and the exponent rewriting below expect a finite
    // number.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Zero is excluded from the test below: it is smaller than 1e-5 but has to read "0", not
    // "0E+00".
    const F magnitude = std::abs(value);
    // Plain digits in the range people read; scientific only for very small or large values.
    const bool scientific = magnitude != 0 && (magnitude < F(1e-5) || magnitude >= F(1e15));
    std::string text = shortestText(value, scientific);
    if (!scientific) return text;
    // "1e-05" -> "1E-05": the exponent in capitals with at least two digits.
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    // The sign is always written, so "1e+15" becomes "1E+15".
    const char sign = exponent[0] == '-' ? '-' : '+';
    if (exponent[0] == '-' || exponent[0] == '+') exponent.erase(0, 1);
    if (exponent.size() < 2) exponent = "0" + exponent;
    return mantissa + "E" + sign + exponent;
}

/// The whole trimmed text as one number (a leading '+' allowed); `out` is left alone on failure.
template <class N>
bool parseWhole(std::string_view text, N& out) {
    // Blanks go first so that a '+' behind them is found; from_chars itself accepts no leading
    // '+'.
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Reading into a local keeps `out` unchanged when only part of the text is a number, as in
    // "12a", where reading stops before the 'a'.
    N value{};
    auto [end, ec] = readNumber(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}
}  // namespace

std::string ToText(bool value) { return value ? "True" : "False"; }
// Kept apart from the double overload: as a float 0.1 needs one digit, while widened to double it
// would read 0.10000000149011612.
std::string ToText(float value) { return floatText(value); }
std::string ToText(double value) { return floatText(value); }
std::string ToText(int value) { return std::to_string(value); }
std::string ToText(long long value) { return std::to_string(value); }

// A placeholder counts only if the text up to the next '}' is an integer within the arguments.
// Otherwise the '{' is copied and scanning goes on behind it: with the one argument "3", "{0} of
// {5}" gives "3 of {5}" and "{{0}}" gives "{3}". Inserted texts are not scanned again.
std::string Format(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const auto close = pattern.find('}', i);
            int index = 0;
            if (close != std::string_view::npos && ParseInt(pattern.substr(i + 1, close - i - 1), index) &&
                index >= 0 && static_cast<std::size_t>(index) < args.size()) {
                out += *(args.begin() + index);
                // Stops on the '}' because the loop's own increment steps past it.
                i = close;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

bool ParseInt(std::string_view text, int& out) { return parseWhole(text, out); }
// Also reads "NaN", "Infinity" and "-Infinity", the forms floatText writes.
bool ParseFloat(std::string_view text, float& out) { return parseWhole(text, out); }

// Ignores case and surrounding blanks; "1" and "yes" are refused, and `out` keeps its value on
// failure.
bool ParseBool(std::string_view text, bool& out) {
    text = trim(text);
    // Only the text is lowered, so `word` must be given in lower case.
    auto equalsNoCase = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
        return true;
    };
    if (equalsNoCase("true")) out = true;
    else if (equalsNoCase("false")) out = false;
    else return false;
    return true;
}

}  // namespace engine::Text
