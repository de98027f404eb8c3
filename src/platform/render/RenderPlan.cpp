/*
 * Turns a frame's instance lists into index orders and ranges, one range per draw call, and counts
 * what they cost. PlanFrame plans each view on its own: PlanView splits the meshes into opaque,
 * see-through and shadow-casting ones, then groups or sorts each list. CountPlan walks the
 * finished ranges, and NullRenderer runs both steps and keeps only the counts. Instances are
 * referred to by index and never copied, so the frame must outlive its plan unchanged.
 */
#include "platform/render/RenderPlan.h"

#include <algorithm>
#include <numeric>

#include "platform/render/Renderer.h"

namespace engine {

namespace {

// Base alpha from here up counts as opaque, so a value a rounding error below 1 does not land in
// the sorted see-through list.
constexpr float k_OpaqueAlpha = 0.999f;

/// Ranges of consecutive items with the same key, in the given order.
template <class KeyOf>
void RunsOfKey(const std::vector<std::uint32_t>& order, std::vector<DrawRange>& ranges, KeyOf keyOf) {
    // The order is left alone, so a key can have several ranges: keys 5, 5, 7, 5 give {5, 0, 2},
    // {7, 2, 1} and {5, 3, 1}.
    ranges.clear();
    for (std::uint32_t n = 0; n < order.size(); ++n) {
        const std::uint32_t key = keyOf(order[n]);
        if (ranges.empty() || ranges.back().Key != key) ranges.push_back({key, n, 0});
        ++ranges.back().Count;
    }
}

/// Groups the listed items by key, keys in the order they first appear, each group in the given
/// order, then makes the ranges. One pass: the keys of a frame are few (its meshes, its styles).
template <class KeyOf>
void GroupByKey(std::vector<std::uint32_t>& order, std::vector<DrawRange>& ranges, KeyOf keyOf) {
    // Items 0, 1, 2 with keys 5, 7, 5 become the order 0, 2, 1 with two ranges instead of three.
    // The groups hold copies of the indices, so the order can be cleared and rebuilt from them.
    std::vector<std::uint32_t> keys;
    std::vector<std::vector<std::uint32_t>> groups;
    for (std::uint32_t i : order) {
        const std::uint32_t key = keyOf(i);
        const auto group = static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
        if (group == keys.size()) {
            keys.push_back(key);
            groups.emplace_back();
        }
        groups[group].push_back(i);
    }
    order.clear();
    for (const std::vector<std::uint32_t>& group : groups) order.insert(order.end(), group.begin(), group.end());
    RunsOfKey(order, ranges, keyOf);
}

ViewPlan PlanView(const RenderFrame& frame, const ViewDraw& view) {
    ViewPlan plan;
    // Points into the frame, so PlanFrame has to loop over the views by reference; a copied loop
    // variable would leave this dangling.
    plan.View = &view;
    const auto meshOf = [&](std::uint32_t i) { return view.Meshes[i].Mesh; };
    for (std::uint32_t i = 0; i < view.Meshes.size(); ++i) {
        const MeshInstance& m = view.Meshes[i];
        (m.Base.a >= k_OpaqueAlpha ? plan.OpaqueOrder : plan.TransparentOrder).push_back(i);
        // A see-through mesh casts no shadow, even with CastShadows set.
        if (m.CastShadows && m.Base.a >= k_OpaqueAlpha) plan.ShadowOrder.push_back(i);
    }
    GroupByKey(plan.OpaqueOrder, plan.Opaque, meshOf);
    plan.Shadows = frame.Light.Present && frame.Light.ShadowStrength > 0 && !plan.ShadowOrder.empty();
    // Without shadows the ranges stay empty and CountPlan adds nothing for them, though
    // ShadowOrder may still hold indices.
    if (plan.Shadows) GroupByKey(plan.ShadowOrder, plan.Shadow, meshOf);

    // See-through meshes far to near, so each blends over what is behind it.
    const auto depth = [&](std::uint32_t i) { return (view.View * view.Meshes[i].World[3]).z; };
    // Distance is taken at each mesh's origin, not its nearest surface. Meshes at equal depth keep
    // their list order.
    std::stable_sort(plan.TransparentOrder.begin(), plan.TransparentOrder.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return depth(a) > depth(b); });
    // Only neighbours are merged here, as grouping by mesh would undo the far-to-near order.
    // Meshes A, B, A by depth cost three calls.
    RunsOfKey(plan.TransparentOrder, plan.Transparent, meshOf);

    plan.OutlineOrder.resize(view.Outlines.size());
    std::iota(plan.OutlineOrder.begin(), plan.OutlineOrder.end(), 0u);
    GroupByKey(plan.OutlineOrder, plan.Outlines, [&](std::uint32_t i) { return view.Outlines[i].Mesh; });

    plan.ParticleOrder.resize(view.Particles.size());
    std::iota(plan.ParticleOrder.begin(), plan.ParticleOrder.end(), 0u);
    // Particles are grouped by style and not sorted by depth, so each style present costs one call
    // per view.
    GroupByKey(plan.ParticleOrder, plan.Particles,
               [&](std::uint32_t i) { return static_cast<std::uint32_t>(view.Particles[i].Style); });
    return plan;
}

}  // namespace

RenderPlan PlanFrame(const RenderFrame& frame) {
    RenderPlan plan;
    for (const ViewDraw& view : frame.Views) plan.Views.push_back(PlanView(frame, view));
    return plan;
}

FrameStats CountPlan(const RenderFrame& frame, const RenderPlan& plan) {
    FrameStats stats;
    // One range is one call however many instances it has: three instances of a 12-triangle mesh
    // add 1 call and 36 triangles.
    const auto meshRanges = [&](const std::vector<DrawRange>& ranges) {
        for (const DrawRange& r : ranges) {
            ++stats.DrawCalls;
            stats.Triangles += static_cast<std::int64_t>(MeshLibrary::Get(r.Key).TriangleCount()) * r.Count;
        }
    };
    for (const ViewPlan& v : plan.Views) {
        ++stats.Views;
        stats.MeshInstances += static_cast<int>(v.View->Meshes.size());
        stats.Particles += static_cast<int>(v.View->Particles.size());
        if (v.View->Clear == CameraClear::Sky) {
            ++stats.DrawCalls;
            stats.Triangles += 1;  // one triangle covering the screen
        }
        meshRanges(v.Shadow);
        meshRanges(v.Opaque);
        meshRanges(v.Outlines);  // the stencil mask...
        meshRanges(v.Outlines);  // ...and the band around it
        meshRanges(v.Transparent);
        for (const DrawRange& r : v.Particles) {
            ++stats.DrawCalls;
            // Each particle is a quad of two triangles.
            stats.Triangles += 2 * static_cast<std::int64_t>(r.Count);
        }
    }
    // The UI is counted once per frame, not per view, and commands without indices cost nothing.
    if (frame.UI)
        for (const UIDrawCommand& c : frame.UI->Commands)
            if (c.IndexCount > 0) {
                ++stats.DrawCalls;
                stats.Triangles += c.IndexCount / 3;
                if (c.Pan.Active()) ++stats.ScrolledUIDraws;
            }
    return stats;
}

void NullRenderer::Render(const RenderFrame& frame) { m_Stats = CountPlan(frame, PlanFrame(frame)); }

// The image is left untouched, and the error text is optional.
bool NullRenderer::Capture(Image&, std::string* error) {
    if (error) *error = "the null renderer keeps no pixels";
    return false;
}

}  // namespace engine
