/*
 * Checks the Base64 encoder and decoder against each other and against fixed strings. Bytes go
 * through encoding and back, with and without padding, and malformed text must be refused with an
 * exact message that names the problem and, for a bad character, its position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Base64.h"

using namespace engine;

TEST(Base64, RoundTripsEveryLengthWithAndWithoutPadding) {
    std::vector<std::uint8_t> bytes;
    for (int n = 0; n < 8; ++n) {
        const std::string text = EncodeBase64(bytes);
        std::string error;
        EXPECT_EQ(DecodeBase64(text, &error), bytes) << text << ": " << error;
        std::string bare = text;
        while (!bare.empty() && bare.back() == '=') bare.pop_back();
        EXPECT_EQ(DecodeBase64(bare, &error), bytes) << bare << ": " << error;
        // The cast keeps the low 8 bits, so the second byte, 0xF0 + 37 = 277, is stored as 21.
        bytes.push_back(static_cast<std::uint8_t>(0xF0 + n * 37));
    }
    EXPECT_EQ(EncodeBase64({'M', 'a', 'n'}), "TWFu");
    // The bits 111110 111111 111100 give 62, 63 and 60, which covers both symbols outside the
    // letters and digits.
    EXPECT_EQ(EncodeBase64({0xFB, 0xFF}), "+/8=");
}

TEST(Base64, RefusesWhatIsNotStrictBase64) {
    const std::pair<std::string, std::string> cases[] = {
        {"TW Fu", "bad base64 character ' ' at position 2"},
        {"TWFu\n", "bad base64 character byte 0x0A at position 4"},
        {"TW-u", "bad base64 character '-' at position 2"},
        {"TW=u", "bad base64 character '=' at position 2"},
        {"TWFuT", "base64 text ends in the middle of a byte"},
        {"TWE==", "base64 padding does not end a group of 4"},
        {"TWF=", "base64 text has stray bits in its last character"},
        {"<html>404</html>", "bad base64 character '<' at position 0"},
    };
    for (const auto& [text, says] : cases) {
        std::string error;
        EXPECT_FALSE(DecodeBase64(text, &error)) << text;
        EXPECT_EQ(error, says) << text;
    }
}
