/*
 * Gathers the running scene into one plain RenderFrame and hands it to the renderer. CollectFrame
 * settles the target size first, then copies the settings and the light, and builds one view per
 * camera in drawing order. Renderers, outlines and effects are searched once and shared by all
 * views, and each camera's culling mask filters them in CollectView. With a surface, Render
 * presents the result afterwards.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/scene/Scene.h"

namespace engine {

namespace {

bool InMask(std::uint32_t mask, const Component& c) {
    const int layer = c.GetGameObject().Layer();
    // Bit n of the mask stands for layer n, so mask 8 shows only layer 3. The range test comes
    // first because shifting a 32-bit value by a negative amount or by 32 or more is undefined.
    return layer >= 0 && layer < 32 && (mask >> layer & 1u);
}

/// The running components of type T, as a scene search finds them: in hierarchy order, without
/// those whose destruction is pending.
template <class T>
std::vector<T*> Drawn(Scene& scene) {
    std::vector<T*> out;
    for (T* c : scene.Listed<T>())
        if (!c->IsDestroyRequested()) out.push_back(c);
    return out;
}

LightState CollectLight(Scene& scene) {
    LightState state;
    const std::vector<Light*> lights = Drawn<Light>(scene);
    // With no light, Present stays false and the render plan leaves out shadows. A negative
    // intensity is raised to 0, while ShadowStrength is copied as it is.
    if (!lights.empty()) {  // only the first one shines
        const Light& light = *lights.front();
        state.Present = true;
        state.Direction = light.Direction();
        state.Tint = light.LightColor;
        state.Intensity = std::max(0.0f, light.Intensity);
        state.ShadowStrength = light.ShadowStrength;
    }
    return state;
}

/// A shown outline and the renderers on its object and beneath it, in hierarchy order.
struct OutlinedGroup {
    const Outline* Highlighter;
    std::vector<MeshRenderer*> Renderers;
};

std::vector<OutlinedGroup> CollectOutlines(Scene& scene, const std::vector<MeshRenderer*>& renderers) {
    std::vector<OutlinedGroup> groups;
    for (const Outline* o : Drawn<Outline>(scene)) {
        // Outlines that would show nothing are dropped here, before the search through the
        // renderers.
        if (!o->IsShown() || o->Width() <= 0 || o->OutlineColor().a <= 0) continue;
        OutlinedGroup& group = groups.emplace_back(OutlinedGroup{o, {}});
        // A renderer beneath two shown outlines joins both groups and is outlined once for each.
        for (MeshRenderer* r : renderers)
            if (r->GetTransform().IsChildOf(o->GetTransform())) group.Renderers.push_back(r);
    }
    return groups;
}

ViewDraw CollectView(const Camera& camera, const std::vector<MeshRenderer*>& renderers,
                     const std::vector<OutlinedGroup>& outlines, const std::vector<ParticleEffect*>& effects,
                     PixelSize size) {
    ViewDraw view;
    view.View = camera.ViewMatrix();
    view.Projection = camera.ProjectionMatrix();
    view.Eye = camera.GetTransform().Position();
    view.Clear = camera.ClearMode();
    view.Background = camera.BackgroundColor();
    const std::uint32_t mask = camera.CullingMask();
    view.Meshes.reserve(renderers.size());
    for (MeshRenderer* r : renderers) {
        if (!InMask(mask, *r)) continue;
        const Material m = r->EffectiveMaterial();
        view.Meshes.push_back({r->Mesh(), r->GetTransform().LocalToWorldMatrix(), m.BaseColor, m.RimColor, r->CastShadows()});
    }
    // Keeps the band's share of the screen constant: a width of 6 becomes 3 pixels on a target 960
    // high.
    const float widthScale = static_cast<float>(size.Height) / Outline::k_ReferenceScreenHeight;
    for (const OutlinedGroup& group : outlines) {
        const Outline& o = *group.Highlighter;
        // The renderer's layer decides here, not the layer of the object that carries the outline.
        for (MeshRenderer* r : group.Renderers)
            if (InMask(mask, *r))
                view.Outlines.push_back({r->Mesh(), r->GetTransform().LocalToWorldMatrix(), o.OutlineColor(), o.Width() * widthScale});
    }
    for (ParticleEffect* e : effects) {
        // The effect's layer decides for all its particles. Their positions are already in world
        // space, so no object matrix is applied.
        if (!InMask(mask, *e)) continue;
        for (const Particle& p : e->Particles())
            view.Particles.push_back({p.Position, e->SizeOf(p), e->ColorOf(p), Math::AngleAxis(p.Angle, p.SpinAxis), e->Style});
    }
    return view;
}

}  // namespace

RenderSystem::RenderSystem(Scene& scene, Renderer& renderer, RenderSurface* surface)
    : m_Scene(scene), m_Renderer(renderer), m_Surface(surface) {}

PixelSize RenderSystem::currentSize() const {
    const PixelSize s = m_Surface ? m_Surface->DrawableSize() : m_Size;
    // Each side is at least 1, so an empty surface of 0 by 0 is drawn as 1 by 1.
    return {std::max(1, s.Width), std::max(1, s.Height)};
}

RenderFrame RenderSystem::CollectFrame() {
    RenderFrame frame;
    frame.Size = currentSize();
    // Has to come before CollectView asks the cameras for their projection matrices.
    Camera::SetScreenSize(frame.Size.Width, frame.Size.Height);
    frame.Settings = RenderSettings::Active();
    frame.Light = CollectLight(m_Scene);
    std::vector<Camera*> cameras = Drawn<Camera>(m_Scene);
    // Lower depths draw first, so higher ones land on top. The stable sort keeps cameras of equal
    // depth in hierarchy order.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->Depth() < b->Depth(); });
    // Without a camera the frame has no views, but the UI below is still collected.
    if (!cameras.empty()) {
        const auto renderers = Drawn<MeshRenderer>(m_Scene);
        const auto outlines = CollectOutlines(m_Scene, renderers);
        const auto effects = Drawn<ParticleEffect>(m_Scene);
        for (const Camera* c : cameras) frame.Views.push_back(CollectView(*c, renderers, outlines, effects, frame.Size));
    }
    // The frame only borrows this list, so it must stay valid until the renderer has finished with
    // the frame.
    frame.UI = m_UIProvider ? m_UIProvider() : nullptr;
    return frame;
}

void RenderSystem::Render() {
    m_Renderer.Render(CollectFrame());
    // Without a surface the frame is rendered but not presented.
    if (m_Surface) m_Renderer.Present(*m_Surface);
}

}  // namespace engine
