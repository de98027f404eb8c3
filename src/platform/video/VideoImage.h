#pragma once
// VideoImage: shows the current frame of the VideoPlayer on its own object, stretched over its
// rectangle; its colour tints the frame. Until a frame has been decoded (and when pixels are not
// decoded at all) it draws nothing, and what lies behind shows; it catches presses all the same.
#include "platform/ui/Graphic.h"

namespace engine {

class VideoPlayer;

class VideoImage : public Graphic {
    DEFLECT_COMPONENT(VideoImage)

public:
    void Populate(UIGeometry& out, UIAtlas& atlas) override;
    const UITexture* OwnTexture() const override;

private:
    VideoPlayer* player() const;
};

}  // namespace engine
