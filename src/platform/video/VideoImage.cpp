/*
 * Draws the player's current texture as one tinted quad over the graphic's rectangle, looking the
 * player up anew on each call.
 */
#include "platform/video/VideoImage.h"

#include "platform/assets/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/video/VideoPlayer.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(VideoImage);

VideoPlayer* VideoImage::player() const { return GetGameObject().GetComponent<VideoPlayer>(); }

const UITexture* VideoImage::OwnTexture() const {
    const VideoPlayer* source = player();
    return source ? source->Texture() : nullptr;
}

void VideoImage::Populate(UIGeometry& out, UIAtlas&) {
    const UITexture* frame = OwnTexture();
    if (!frame) return;
    const Rect& rect = out.GetRect();
    const Vector2 min = rect.Min, max = rect.Max();
    const auto w = static_cast<float>(frame->Width), h = static_cast<float>(frame->Height);
    // Texture coordinates are in pixels. Row 0 is the picture's top, so the min.y edge takes v = h
    // and the max.y edge v = 0.
    out.Quad({{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}}, {{0, h}, {w, h}, {w, 0}, {0, 0}},
             m_Color);
}

}  // namespace engine
