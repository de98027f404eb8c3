// Colour bleeding of sprite edges: transparent pixels near a shape take its colour, ring by ring,
// and stay transparent.
#include <gtest/gtest.h>

#include "platform/ui/UIAtlas.h"

using namespace engine;

namespace {

// Everything starts as zero, colour as well as alpha, so a pixel that bleeding has not reached
// reads 0, 0, 0, 0.
Image transparent(int w, int h) {
    Image image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4, 0)};
    return image;
}
// Alpha is set to 255, which makes the pixel part of the shape and a source of colour.
void put(Image& image, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::uint8_t* p = &image.Pixels[(static_cast<std::size_t>(y) * image.Width + x) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
}
// Widening to int makes a failed comparison print numbers instead of characters.
std::array<int, 4> rgba(const Image& image, int x, int y) {
    const std::uint8_t* p = &image.Pixels[(static_cast<std::size_t>(y) * image.Width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(BleedColorsTest, EachPassReachesOneRingFurtherAndAlphaStaysZero) {
    Image image = transparent(13, 13);
    put(image, 6, 6, 200, 40, 10);
    BleedColors(image, 4);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            // The larger of the two distances, so a diagonal step counts as one ring. Pixel (9, 7)
            // is in ring 3 and takes the colour after four passes; (1, 6) is in ring 5 and stays
            // clear. The image reaches ring 6, leaving two rings to prove the limit.
            const int ring = std::max(std::abs(x - 6), std::abs(y - 6));
            if (ring == 0) continue;
            const std::array<int, 4> expected = ring <= 4 ? std::array{200, 40, 10, 0} : std::array{0, 0, 0, 0};
            EXPECT_EQ(rgba(image, x, y), expected) << x << "," << y;
        }
}

TEST(BleedColorsTest, APixelBetweenTwoColoursTakesTheirMeanOnlyFromPixelsFilledBefore) {
    Image image = transparent(5, 1);
    put(image, 0, 0, 100, 0, 0);
    put(image, 2, 0, 200, 0, 0);
    BleedColors(image, 2);
    // Both neighbours are opaque: (100 + 200) / 2 = 150.
    EXPECT_EQ(rgba(image, 1, 0), (std::array{150, 0, 0, 0}));
    // Its right neighbour is still empty in the first pass and must be left out of the mean, or
    // the result would be 100.
    EXPECT_EQ(rgba(image, 3, 0), (std::array{200, 0, 0, 0}));
    EXPECT_EQ(rgba(image, 4, 0), (std::array{200, 0, 0, 0})) << "second ring from the first ring's colour";
}
