#pragma once
// Materials: what a mesh renderer's surface looks like, and per-renderer overrides of it.
//
// Two colour properties exist, named as the game's content names them:
//   "_Color"     base colour; an alpha below 1 draws the mesh see-through, sorted back to front
//   "_RimColor"  rim tint: rgb is the colour of the glow at grazing angles, a its strength
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Math.h"

namespace engine {

struct Material {
    static constexpr std::string_view k_Color = "_Color";
    static constexpr std::string_view k_RimColor = "_RimColor";

    Color BaseColor{1, 1, 1, 1};
    Color RimColor{1, 1, 1, 0};

    /// The colour property of that name; logs an error and returns transparent black for others.
    Color GetColor(std::string_view property) const;
    /// Sets a colour property; logs an error and changes nothing for unknown names.
    void SetColor(std::string_view property, const Color& value);
    static bool HasProperty(std::string_view property);
};

/// Colour overrides applied to one renderer on top of its material.
class MaterialPropertyBlock {
public:
    /// Logs an error and keeps nothing for a property materials do not have.
    void SetColor(std::string_view property, const Color& value);
    /// The override, or transparent black when the block has none for that name.
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;
    bool IsEmpty() const { return m_Colors.empty(); }
    void Clear() { m_Colors.clear(); }
    /// The material with these overrides applied.
    Material Apply(Material material) const;

private:
    std::vector<std::pair<std::string_view, Color>> m_Colors;  // names point at Material's constants
};

}  // namespace engine
