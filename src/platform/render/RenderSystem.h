#pragma once
// RenderSystem: the frame system that draws the scene.
//
// In Render() it sets Camera::ScreenSize to the surface's drawable size, collects the active
// cameras (by Depth), the first active Light, the mesh renderers, outlines and particle effects of
// the scene into a RenderFrame, adds the UI draw list, has the renderer draw it and presents it to
// the surface. Stats() tells what the last frame cost. It reads the scene's lists of running
// render components (Scene::Listed), in hierarchy order, so a frame does not walk the scene.
#include <functional>

#include "platform/render/Renderer.h"
#include "platform/runtime/Runtime.h"

namespace engine {

class Scene;

class RenderSystem final : public FrameSystem {
public:
    /// With no surface, frames are drawn at SetScreenSize's size and shown nowhere.
    RenderSystem(Scene& scene, Renderer& renderer, RenderSurface* surface = nullptr);

    void SetScreenSize(PixelSize size) { m_Size = size; }
    /// The UI drawn on top, asked for every frame; a null provider or list draws no UI.
    void SetUIProvider(std::function<const UIDrawList*()> provider) { m_UIProvider = std::move(provider); }

    void Render() override;

    /// The frame as the scene describes it now, without drawing it.
    RenderFrame CollectFrame();
    const FrameStats& Stats() const { return m_Renderer.Stats(); }
    Renderer& GetRenderer() { return m_Renderer; }

private:
    PixelSize currentSize() const;

    Scene& m_Scene;
    Renderer& m_Renderer;
    RenderSurface* m_Surface;
    PixelSize m_Size{1080, 1920};
    std::function<const UIDrawList*()> m_UIProvider;
};

}  // namespace engine
