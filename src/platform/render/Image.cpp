/*
 * Reads single pixels from a top-down RGBA8 buffer and writes such a buffer out as a PNG.
 */
#include "platform/render/Image.h"

#include <stb_image_write.h>

namespace engine {

Color Image::At(int x, int yFromTop) const {
    if (x < 0 || yFromTop < 0 || x >= Width || yFromTop >= Height) return {0, 0, 0, 0};
    // In an image 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &Pixels[(static_cast<std::size_t>(yFromTop) * Width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

bool WritePng(const Image& image, const std::string& path, std::string* error) {
    // The PNG writer gets only a pointer, so the buffer's length has to match the dimensions
    // beforehand.
    const bool sizeOk = image.Width > 0 && image.Height > 0 &&
                        image.Pixels.size() == static_cast<std::size_t>(image.Width) * image.Height * 4;
    if (sizeOk && stbi_write_png(path.c_str(), image.Width, image.Height, 4, image.Pixels.data(), image.Width * 4))
        return true;
    if (error) *error = sizeOk ? "cannot write the PNG file '" + path + "'" : "the image to write to '" + path + "' is empty";
    return false;
}

}  // namespace engine
