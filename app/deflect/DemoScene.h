#pragma once
// The engine's demo scene (--demo): lit meshes of every kind, an outline, confetti, and a canvas
// with an image, a rich-text label with an inline coin and a button that reacts to clicks.
namespace engine {
class Scene;
}

namespace app {
void BuildDemoScene(engine::Scene& scene);
}
