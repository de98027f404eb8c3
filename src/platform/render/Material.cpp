/*
 * Reads and writes material colours by property name, and keeps per-renderer overrides that are
 * laid over a material. Names passed to a block's setter go through one lookup that yields the
 * constant's own view, and the block stores that view beside the colour. Applying a block replays
 * its entries through the material's setter.
 */
#include "platform/render/Material.h"

#include <algorithm>
#include <string>

#include "platform/log/Log.h"

namespace engine {

namespace {
// The result points into a static array, so it stays valid after the caller's string is gone.
const std::string_view* Canonical(std::string_view property) {
    static constexpr std::string_view names[] = {Material::k_Color, Material::k_RimColor};
    for (const auto& n : names)
        if (n == property) return &n;
    return nullptr;
}
void ReportUnknown(std::string_view property) {
    Log::Error("Material has no colour property '" + std::string(property) + "' (it has _Color and _RimColor)");
}
}  // namespace

bool Material::HasProperty(std::string_view property) { return Canonical(property) != nullptr; }

Color Material::GetColor(std::string_view property) const {
    if (property == k_Color) return BaseColor;
    if (property == k_RimColor) return RimColor;
    ReportUnknown(property);
    return {0, 0, 0, 0};
}

void Material::SetColor(std::string_view property, const Color& value) {
    if (property == k_Color)
        BaseColor = value;
    else if (property == k_RimColor)
        RimColor = value;
    else
        ReportUnknown(property);
}

void MaterialPropertyBlock::SetColor(std::string_view property, const Color& value) {
    const std::string_view* name = Canonical(property);
    if (!name) return ReportUnknown(property);
    // Overwriting an existing entry keeps at most one per name.
    for (auto& [n, c] : m_Colors)
        if (n == *name) {
            c = value;
            return;
        }
    m_Colors.emplace_back(*name, value);
}

// Unknown names are not logged here. HasColor tells a stored transparent black from a missing
// override.
Color MaterialPropertyBlock::GetColor(std::string_view property) const {
    for (const auto& [n, c] : m_Colors)
        if (n == property) return c;
    return {0, 0, 0, 0};
}

bool MaterialPropertyBlock::HasColor(std::string_view property) const {
    return std::any_of(m_Colors.begin(), m_Colors.end(), [&](const auto& e) { return e.first == property; });
}

// Works on a by-value copy, so the caller's material keeps its own colours.
Material MaterialPropertyBlock::Apply(Material material) const {
    for (const auto& [n, c] : m_Colors) material.SetColor(n, c);
    return material;
}

}  // namespace engine
