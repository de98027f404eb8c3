#include "platform/video/VideoImage.h"

#include "platform/assets/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIAtlas.h"
#include "platform/video/VideoPlayer.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(VideoImage);

VideoPlayer* VideoImage::player() const { return GetGameObject().GetComponent<VideoPlayer>(); }

const UITexture* VideoImage::OwnTexture() const {
    const VideoPlayer* source = player();
    return source ? source->Texture() : nullptr;
}

void VideoImage::Populate(UIGeometry& out, UIAtlas& atlas) {
    const Rect& rect = out.GetRect();
    const Vector2 min = rect.Min, max = rect.Max();
    Vector2 texels[4];
    if (const UITexture* frame = OwnTexture()) {
        const auto w = static_cast<float>(frame->Width), h = static_cast<float>(frame->Height);
        texels[0] = {0, h}, texels[1] = {w, h}, texels[2] = {w, 0}, texels[3] = {0, 0};
    } else {
        const AtlasRegion& white = atlas.White().LevelFor(1);
        const Vector2 centre{white.X + white.Width * 0.5f, white.Y + white.Height * 0.5f};
        for (Vector2& t : texels) t = centre;
    }
    out.Quad({{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}}, texels, m_Color);
}

}  // namespace engine
