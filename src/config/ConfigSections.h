#pragma once
// Reading the sections of a configuration asset: a section the file leaves out is reported (naming
// the file and the section) and keeps its construction values.
#include <string_view>

#include "platform/assets/FieldCodecs.h"

namespace Project::Core {

namespace detail {
/// Forwards to the section's own fields and notes that the file has the section.
template <class Section>
struct SectionPresence {
    Section* Target;
    bool* Present;
    void Describe(engine::Fields& f) {
        *Present = true;
        Target->Describe(f);
    }
};
}  // namespace detail

template <class Section>
void DescribeSection(engine::Fields& f, std::string_view name, Section& section) {
    bool present = false;
    detail::SectionPresence<Section> presence{&section, &present};
    const int errorsBefore = f.ErrorCount();
    f(name, presence);
    // A section of the wrong kind has been reported already.
    if (f.GetMode() == engine::Fields::Mode::Read && !present && f.ErrorCount() == errorsBefore)
        f.Error(name, "section missing; its values keep their defaults");
}

}  // namespace Project::Core
