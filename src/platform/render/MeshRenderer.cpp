/*
 * Holds a renderer's shape and looks its mesh up only when asked. Shapes set from code are checked
 * on entry, those loaded from assets on waking, and the lookup guards against a bad one once more.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/assets/FieldCodecs.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/assets/Registry.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(MeshRenderer);

bool MeshRenderer::SetShape(const MeshShape& shape) {
    if (const std::string problem = shape.Problem(); !problem.empty()) {
        Log::Error("MeshRenderer on '" + Name() + "': " + problem + "; the shape is unchanged");
        return false;
    }
    m_Shape = shape;
    return true;
}

void MeshRenderer::Awake() {
    // Assets write the shape directly; a bad one is reported once and replaced by the kind's default.
    if (const std::string problem = m_Shape.Problem(); !problem.empty()) {
        Log::Error("MeshRenderer on '" + Name() + "': " + problem + "; using the default shape of its kind");
        // The defaults are valid for each kind; a capsule, for one, gets Height 1 and Radius 0.5,
        // just meeting Height >= 2 * Radius.
        m_Shape = MeshShape{.Kind = m_Shape.Kind};
    }
}

MeshId MeshRenderer::Mesh() {
    if (!m_Built || !(m_BuiltShape == m_Shape)) {
        m_Mesh = MeshLibrary::Acquire(m_Shape.Problem().empty() ? m_Shape : MeshShape{.Kind = m_Shape.Kind});
        // Remembers the requested shape, not the substitute, so a bad shape is not looked up again
        // on each call.
        m_BuiltShape = m_Shape;
        m_Built = true;
    }
    return m_Mesh;
}

void MeshRenderer::Describe(Fields& f) {
    f("Mesh", m_Shape)("Color", m_Material.BaseColor)("RimColor", m_Material.RimColor)("CastShadows", m_CastShadows);
}

}  // namespace engine
