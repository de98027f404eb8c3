// deflect-atlas-baker: bakes the built-in sprites into the UI atlas at build time.
//
//   deflect-atlas-baker SPRITES_DIR OUT_DIR
//
// Every SPRITES_DIR/*.svg is a sprite named after its file, rasterised with librsvg at the size
// the file gives (its width and height). SPRITES_DIR/atlas.json adds nine-slice borders and
// aliases. The sprites are packed (with their smaller copies) into a UIAtlas, written to OUT_DIR
// as UIAtlas::k_BakedImage and UIAtlas::k_BakedIndex. Any file that cannot be read is an error
// line naming it, and nothing is written.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/ui/UIAtlas.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct Manifest {
    std::map<std::string, Vector4> Borders;  // left, bottom, right, top
    std::map<std::string, std::string> Aliases;
};

// Always returns false, so a bool function can report and give up in one statement.
bool fail(const std::string& message) {
    std::fprintf(stderr, "deflect-atlas-baker: %s\n", message.c_str());
    return false;
}

/// Straight-alpha RGBA from cairo's premultiplied, native-endian ARGB.
Image fromCairo(cairo_surface_t* surface) {
    // Finishes any pending drawing, which cairo requires before the pixels are read directly.
    cairo_surface_flush(surface);
    Image image;
    image.Width = cairo_image_surface_get_width(surface);
    image.Height = cairo_image_surface_get_height(surface);
    // A row in cairo's buffer may be longer than width x 4 bytes, so reading steps by the stride
    // while the output is packed tight.
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    image.Pixels.resize(static_cast<std::size_t>(image.Width) * image.Height * 4);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x) {
            std::uint32_t argb = 0;
            // Copying the four bytes into an integer keeps the machine's byte order, so alpha is
            // in the top eight bits on either endianness.
            std::copy_n(data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4, reinterpret_cast<unsigned char*>(&argb));
            const std::uint32_t a = argb >> 24;
            std::uint8_t* out = &image.Pixels[(static_cast<std::size_t>(y) * image.Width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // Shifts of 16, 8 and 0 pick red, green and blue in turn.
                const std::uint32_t premultiplied = (argb >> (16 - 8 * c)) & 255;
                // Divides the alpha back out, with a / 2 added to round to nearest: 64 at alpha
                // 128 gives (16320 + 64) / 128 = 128. Alpha 0 yields 0 and avoids dividing by
                // zero, and the cap keeps a colour above its alpha within a byte.
                out[c] = static_cast<std::uint8_t>(a ? std::min<std::uint32_t>(255, (premultiplied * 255 + a / 2) / a) : 0);
            }
            out[3] = static_cast<std::uint8_t>(a);
        }
    return image;
}

// An empty result means the reason has already been printed, so the caller only has to stop.
std::optional<Image> rasterise(const fs::path& svg) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(svg.c_str(), &error);
    double width = 0, height = 0;
    if (!handle) {
        fail("'" + svg.string() + "' is not an SVG file: " + (error ? error->message : "unreadable"));
        if (error) g_error_free(error);
        return std::nullopt;
    }
    std::optional<Image> image;
    // Sizes below one pixel are refused, so the rounding that follows cannot produce an empty
    // surface.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1 || height < 1) {
        fail("'" + svg.string() + "' gives no size in pixels (set width and height on its <svg>)");
    } else {
        const int w = static_cast<int>(std::lround(width)), h = static_cast<int>(std::lround(height));
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        // The viewport takes the rounded size, so a width of 10.4 is drawn into the 10 pixels the
        // surface really has.
        const RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
        if (rsvg_handle_render_document(handle, cr, &viewport, &error))
            image = fromCairo(surface);
        else
            fail("'" + svg.string() + "' cannot be drawn: " + (error ? error->message : "unknown error"));
        // Freed only after the message has been copied into the printed text.
        if (error) g_error_free(error);
        // The context holds its own reference to the surface, so both have to be released.
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    g_object_unref(handle);
    return image;
}

std::optional<Manifest> readManifest(const fs::path& file) {
    Manifest manifest;
    // The manifest is optional: no file gives an empty one, while an empty optional stands for a
    // file that could not be read.
    if (!fs::exists(file)) return manifest;
    try {
        std::ifstream in(file);
        const nlohmann::json j = nlohmann::json::parse(in);
        // Kept in named variables because items() only refers to the object it walks; a temporary
        // would be gone during the loop.
        const nlohmann::json borders = j.value("borders", nlohmann::json::object());
        const nlohmann::json aliases = j.value("aliases", nlohmann::json::object());
        // at() throws on a list shorter than four and get on a value that is no number, and the
        // catch below turns either into an error line. Entries past the fourth are ignored.
        for (const auto& [name, b] : borders.items())
            manifest.Borders[name] = {b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(), b.at(3).get<float>()};
        for (const auto& [alias, target] : aliases.items()) manifest.Aliases[alias] = target.get<std::string>();
    } catch (const std::exception& e) {
        fail("'" + file.string() + "' is not a sprite manifest: " + e.what());
        return std::nullopt;
    }
    return manifest;
}

// Everything is checked in memory first: sprites, then borders, then aliases. WriteBaked comes
// last, so a failure in any earlier step leaves the output directory untouched.
bool bake(const fs::path& sprites, const fs::path& out) {
    const std::optional<Manifest> manifest = readManifest(sprites / "atlas.json");
    if (!manifest) return false;
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(sprites))
        if (e.path().extension() == ".svg") files.push_back(e.path());
    std::sort(files.begin(), files.end());  // the same packing on every build
    UIAtlas atlas;
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        const std::optional<Image> image = rasterise(file);
        if (!image) return false;
        const auto border = manifest->Borders.find(name);
        if (!atlas.AddSprite(name, *image, border == manifest->Borders.end() ? Vector4{} : border->second))
            return fail("sprite '" + name + "' does not fit the atlas");
    }
    // A border whose name matches no sprite is an error, so a misspelt name cannot go unnoticed.
    // Aliases are not added yet, so a border given to an alias name fails here too.
    for (const auto& [name, border] : manifest->Borders)
        if (!atlas.FindSprite(name)) return fail("atlas.json gives a border to '" + name + "', which has no SVG file");
    for (const auto& [alias, target] : manifest->Aliases)
        if (!atlas.AddAlias(alias, target)) return fail("alias '" + alias + "' names no sprite or a taken name");
    std::string error;
    if (!atlas.WriteBaked(out, &error)) return fail(error);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: deflect-atlas-baker SPRITES_DIR OUT_DIR\n");
        // 2 stands for wrong usage and 1 for a failed bake, so a build script can tell them apart.
        return 2;
    }
    Log::SetConsoleEnabled(true);
    return bake(argv[1], argv[2]) ? 0 : 1;
}
