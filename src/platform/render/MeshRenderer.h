#pragma once
// MeshRenderer: draws one procedural mesh at its object's transform.
//
// Hidden while the component is disabled or its object is inactive. The renderer's own material is
// per renderer (GetMaterial); a property block overrides its colours without touching it.
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace engine {

class MeshRenderer : public Component {
    DEFLECT_COMPONENT(MeshRenderer)
    using ListedAs = MeshRenderer;  // the render system reads the running ones every frame

    const MeshShape& Shape() const { return m_Shape; }
    /// Rejects an invalid shape with an error line and keeps the current one.
    bool SetShape(const MeshShape& shape);
    /// The mesh of the current shape (built on first use).
    MeshId Mesh();

    Material& GetMaterial() { return m_Material; }
    const Material& GetMaterial() const { return m_Material; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_Block = block; }
    /// Copies the current overrides into `block` (empty when none were set).
    void GetPropertyBlock(MaterialPropertyBlock& block) const { block = m_Block; }
    /// The material as drawn: its own values with the overrides applied.
    Material EffectiveMaterial() const { return m_Block.Apply(m_Material); }

    bool CastShadows() const { return m_CastShadows; }
    void SetCastShadows(bool cast) { m_CastShadows = cast; }

    void Awake() override;
    void Describe(Fields& f) override;

private:
    MeshShape m_Shape;
    MeshShape m_BuiltShape;
    MeshId m_Mesh = 0;
    bool m_Built = false;
    Material m_Material;
    MaterialPropertyBlock m_Block;
    bool m_CastShadows = true;
};

}  // namespace engine
