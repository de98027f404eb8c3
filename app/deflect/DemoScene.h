#pragma once
// The demo scene (--demo): the engine's demo world (platform/render/DemoWorld.h) in motion, and a canvas
// with an image, a rich-text label with an inline coin and a button that reacts to clicks.
namespace engine {
class Scene;
}

namespace app {
void BuildDemoScene(engine::Scene& scene);
}
