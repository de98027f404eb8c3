#pragma once
// Image: RGBA8 pixels, row 0 at the top, and PNG writing for screenshots.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace engine {

struct Image {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;  // Width * Height * 4 bytes

    /// The pixel at column x, row y counted from the top, as a colour in 0..1.
    Color At(int x, int yFromTop) const;
    /// The same with y counted from the bottom, as screen points are.
    Color AtScreen(int x, int yFromBottom) const { return At(x, Height - 1 - yFromBottom); }
};

/// Writes a PNG; false with a message naming the path when it cannot.
bool WritePng(const Image& image, const std::string& path, std::string* error);

}  // namespace engine
