#pragma once
// RenderPlan: how a RenderFrame turns into draw calls. Both backends follow the same plan, so the
// null backend's counts are the OpenGL backend's counts. Internal to the render backends.
#include <cstdint>
#include <vector>

#include "platform/render/RenderFrame.h"

namespace engine {

/// A run of instances drawn with one call: `Count` entries of an order list from `First`.
struct DrawRange {
    std::uint32_t Key = 0;  // the mesh, or the particle style
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
};

struct ViewPlan {
    const ViewDraw* View = nullptr;
    // Indices into View->Meshes / Outlines / Particles, grouped as the ranges say.
    std::vector<std::uint32_t> ShadowOrder, OpaqueOrder, TransparentOrder, OutlineOrder, ParticleOrder;
    std::vector<DrawRange> Shadow, Opaque, Transparent, Outlines, Particles;
    bool Shadows = false;
};

struct RenderPlan {
    std::vector<ViewPlan> Views;
};

RenderPlan PlanFrame(const RenderFrame& frame);
FrameStats CountPlan(const RenderFrame& frame, const RenderPlan& plan);

}  // namespace engine
