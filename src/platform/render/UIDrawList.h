#pragma once
// UIDrawList: what the UI canvas hands the renderer each frame.
//
// Positions are screen pixels with the origin at the bottom-left corner and y up. Every command
// draws a run of indexed triangles with one texture (an RGBA8 image; the canvas owns its atlases).
// The renderer uploads a texture the first time it sees its id and again whenever Version changes.
// A command may scroll its texture: with a UVPan, each fragment's place in the pan's region is scaled,
// offset and wrapped back into the region, so a sprite of an atlas repeats and scrolls within itself.
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace engine {

struct UITexture {
    std::uint32_t Id = 0;       // unique per texture, never 0
    std::uint32_t Version = 0;  // bumped when Pixels change
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Pixels;  // RGBA8, row 0 at the top
};

/// A fresh texture id; only the main thread asks.
std::uint32_t NewUITextureId();

struct UIVertex {
    Vector2 Position;
    Vector2 UV;  // 0..1, v = 0 at the top of the texture
    Color Tint;
};

/// Texture scrolling of a draw command; none while Region has no size.
struct UVPan {
    Vector4 Region{0, 0, 0, 0};  // u, v of the region's corner and its width and height, in UV units
    Vector2 Scale{1, 1};         // repeats of the region across the drawn quad
    Vector2 Offset{0, 0};        // in region widths and heights; any value, wrapped when drawn

    bool Active() const { return Region.z > 0 && Region.w > 0; }
    bool operator==(const UVPan&) const = default;
};

struct UIDrawCommand {
    const UITexture* Texture = nullptr;
    UVPan Pan;
    std::uint32_t FirstIndex = 0;
    std::uint32_t IndexCount = 0;
};

struct UIDrawList {
    std::vector<UIVertex> Vertices;
    std::vector<std::uint32_t> Indices;
    std::vector<UIDrawCommand> Commands;

    void Clear() {
        Vertices.clear();
        Indices.clear();
        Commands.clear();
    }
    /// Appends a quad given its four corners (bottom-left, bottom-right, top-right, top-left) and
    /// their UVs; merges into the last command when the texture and the pan are the same.
    void AddQuad(const UITexture* texture, const Vector2 (&corners)[4], const Vector2 (&uvs)[4], const Color& tint,
                 const UVPan& pan = {}) {
        const auto base = static_cast<std::uint32_t>(Vertices.size());
        for (int i = 0; i < 4; ++i) Vertices.push_back({corners[i], uvs[i], tint});
        if (Commands.empty() || Commands.back().Texture != texture || Commands.back().Pan != pan)
            Commands.push_back({texture, pan, static_cast<std::uint32_t>(Indices.size()), 0});
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) Indices.push_back(base + i);
        Commands.back().IndexCount += 6;
    }
};

}  // namespace engine
