#pragma once
// A small clip of known content for the video tests, written with the engine's encoder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/video/VideoEncoder.h"

namespace videotest {

using engine::Color;

constexpr int k_Width = 64, k_Height = 48, k_Frames = 30, k_Fps = 30;
const Color k_Left{1, 0, 0, 1}, k_Right{0, 0, 1, 1};

/// A clip of k_Frames frames: the left half red, the right half blue.
inline void writeClip(const std::filesystem::path& path, int width = k_Width, int height = k_Height,
                      int frames = k_Frames) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Color& c = x < width / 2 ? k_Left : k_Right;
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(c.r * 255), p[1] = static_cast<std::uint8_t>(c.g * 255);
            p[2] = static_cast<std::uint8_t>(c.b * 255), p[3] = 255;
        }
    std::string error;
    auto encoder = engine::VideoEncoder::Create(path, {width, height, k_Fps, 18}, &error);
    ASSERT_TRUE(encoder) << error;
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(encoder->AddFrame(rgba.data(), &error)) << error;
    ASSERT_TRUE(encoder->Finish(&error)) << error;
}

/// Colours equal within what YUV 4:2:0 and back loses.
inline ::testing::AssertionResult near(const Color& actual, const Color& expected) {
    constexpr float k_Tolerance = 0.06f;  // through YUV 4:2:0 and back
    const float a[4] = {actual.r, actual.g, actual.b, actual.a},
                e[4] = {expected.r, expected.g, expected.b, expected.a};
    for (int i = 0; i < 4; ++i)
        if (std::abs(a[i] - e[i]) > k_Tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace videotest
