/*
 * Converts between bytes and Base64 text. Decoding strips the padding, gathers six bits per
 * character, emits a byte whenever eight are held, and checks the leftovers last. Encoding takes
 * three bytes at a time and pads the final group.
 */
#include "platform/text/Base64.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

constexpr std::string_view k_Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t k_Invalid = 0xFF;

constexpr std::array<std::uint8_t, 256> valueTable() {
    // Built at compile time: index by character to get its six-bit value, or k_Invalid, which no
    // real value (0 to 63) can equal.
    std::array<std::uint8_t, 256> table{};
    table.fill(k_Invalid);
    for (std::size_t i = 0; i < k_Alphabet.size(); ++i)
        table[static_cast<unsigned char>(k_Alphabet[i])] = static_cast<std::uint8_t>(i);
    return table;
}
constexpr std::array<std::uint8_t, 256> k_Values = valueTable();

// Lets a caller report and return none in one expression; `error` may be null.
std::nullopt_t fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

// Unprintable bytes appear in hexadecimal, so a line feed reads "byte 0x0A".
std::string shown(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string("'") + c + "'";
    constexpr std::string_view hex = "0123456789ABCDEF";
    return std::string("byte 0x") + hex[u >> 4] + hex[u & 15];
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text, std::string* error) {
    // At most two '=' are stripped; a third stays in the text and is refused as a bad character.
    std::size_t length = text.size();
    std::size_t padding = 0;
    while (padding < 2 && length > 0 && text[length - 1] == '=') --length, ++padding;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(length / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int held = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t value = k_Values[static_cast<unsigned char>(text[i])];
        if (value == k_Invalid)
            return fail(error, "bad base64 character " + shown(text[i]) + " at position " + std::to_string(i));
        bits = (bits << 6) | value;
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<std::uint8_t>(bits >> held));
            // Only the bits not yet emitted stay. "TQ" gives 19 and 16, so bits is 1232 with 12
            // held; 1232 >> 4 emits 77 ('M') and leaves 0.
            bits &= (1u << held) - 1;
        }
    }
    if (padding > 0 && text.size() % 4 != 0) return fail(error, "base64 padding does not end a group of 4");
    // A single leftover character holds six bits, too few for a byte.
    if (length % 4 == 1) return fail(error, "base64 text ends in the middle of a byte");
    if (bits != 0) return fail(error, "base64 text has stray bits in its last character");
    return bytes;
}

std::string EncodeBase64(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (n > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (n > 2) group |= bytes[i + 2];
        // n bytes need n + 1 characters, the rest being '='. One byte 77 gives 19, 16 and two
        // pads: "TQ==".
        for (std::size_t k = 0; k < 4; ++k) text += k <= n ? k_Alphabet[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return text;
}

}  // namespace engine
