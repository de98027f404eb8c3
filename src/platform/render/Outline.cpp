/*
 * Registers the outline component and names its colour, width and shown flag as fields.
 */
#include "platform/render/Outline.h"

#include "platform/assets/FieldCodecs.h"
#include "platform/assets/Registry.h"

namespace engine {

DEFLECT_REGISTER_COMPONENT(Outline);

void Outline::Describe(Fields& f) { f("Color", m_Color)("Width", m_Width)("Shown", m_Shown); }

}  // namespace engine
