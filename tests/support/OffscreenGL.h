#pragma once
// OffscreenGL: a test with real OpenGL through SDL's offscreen driver (skipped where none can be
// made): an offscreen context of 540 x 960 and the renderer on it, and a way to draw a scene and
// read the picture back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/render/GLRenderer.h"
#include "platform/render/GraphicsContext.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSystem.h"

namespace test {

class OffscreenGL : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_Context = engine::OffscreenContext::Create({540, 960}, &error);
        if (!m_Context) GTEST_SKIP() << "no OpenGL context through SDL's offscreen driver: " << error;
        m_Renderer = engine::GLRenderer::Create({}, &error);
        if (!m_Renderer) GTEST_SKIP() << "the OpenGL context cannot run the renderer: " << error;
    }
    void TearDown() override {
        m_Renderer.reset();  // before its context
        m_Context.reset();
    }

    /// Draws `scene` at `size` with the UI `ui` gives (none when empty) and reads the picture back.
    engine::Image DrawAndCapture(engine::Scene& scene, engine::PixelSize size,
                                 std::function<const engine::UIDrawList*()> ui = {}) {
        m_Context->SetSize(size);
        engine::RenderSystem system(scene, *m_Renderer, m_Context.get());
        if (ui) system.SetUIProvider(std::move(ui));
        system.Render();
        engine::Image image;
        std::string error;
        EXPECT_TRUE(m_Renderer->Capture(image, &error)) << error;
        return image;
    }

    std::unique_ptr<engine::OffscreenContext> m_Context;
    std::unique_ptr<engine::GLRenderer> m_Renderer;
};

}  // namespace test
