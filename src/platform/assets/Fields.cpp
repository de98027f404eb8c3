/*
 * Holds the parts of Fields that do not depend on the field type: creating readers, writers and
 * listers, building error paths, counting errors and finding unknown keys. It also has the JSON
 * helpers that the codec templates call. A reader and its nested readers share one error count and
 * one range list, so the outermost reader sees the totals once Describe has run.
 */
#include "platform/assets/FieldCodecs.h"

#include <cstdio>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace engine {

// Keeps a pointer to `node` and to the resolver, so both must outlive the reader and its nested
// readers.
Fields Fields::Reader(const Json& node, std::string source, std::string path, ReferenceResolver* resolver,
                      Reporting reporting) {
    Fields f;
    f.m_Mode = Mode::Read;
    f.m_In = &node;
    f.m_Source = std::move(source);
    f.m_Path = std::move(path);
    f.m_Resolver = resolver;
    f.m_Reporting = reporting;
    // Left null when silent, which turns off key tracking in the call operator and in
    // ReportUnknownKeys.
    if (reporting == Reporting::Log) f.m_Visited = std::make_shared<std::set<std::string, std::less<>>>();
    return f;
}

Fields Fields::Writer(Json& node) {
    Fields f;
    f.m_Mode = Mode::Write;
    f.m_Out = &node;
    return f;
}

Fields Fields::Lister(Json& list) {
    Fields f;
    f.m_Mode = Mode::List;
    f.m_Out = &list;
    return f;
}

// Joins with a dot: "DragSensitivity" inside "Input" gives "Input.DragSensitivity". At the top
// level the name stands alone.
std::string Fields::PathOf(std::string_view name) const {
    return m_Path.empty() ? std::string(name) : m_Path + "." + std::string(name);
}

void Fields::Error(std::string_view name, std::string_view message) const {
    // Counted in both reporting modes; only the log line depends on the mode.
    ++*m_Errors;
    if (m_Reporting == Reporting::Log) Log::Error(m_Source + ": " + PathOf(name) + ": " + std::string(message));
}

void Fields::RangeError(std::string_view name, std::string_view message) const {
    Error(name, message);
    // The line carries no file name; ConfigAsset::Problems puts the asset path in front.
    m_OutOfRange->push_back(PathOf(name) + ": " + std::string(message));
}

Fields Fields::Nested(const Json& node, std::string_view name) const {
    Fields f = Reader(node, m_Source, PathOf(name), m_Resolver, m_Reporting);
    // Reader made fresh counters; replacing them with the parent's keeps nested errors in the
    // parent's totals. The set of visited keys stays separate, as it belongs to one JSON object.
    f.m_Errors = m_Errors;
    f.m_OutOfRange = m_OutOfRange;
    return f;
}

int Fields::ReportUnknownKeys() const {
    // Meaningful only after Describe: before that, every key would count as unknown.
    if (m_Mode != Mode::Read || !m_Visited || !m_In || !m_In->is_object()) return 0;
    int unknown = 0;
    for (auto it = m_In->begin(); it != m_In->end(); ++it) {
        if (m_Visited->count(it.key())) continue;
        Error(it.key(), "unknown field");
        ++unknown;
    }
    return unknown;
}

namespace detail {

FloatsRead ReadFloats(const Json& v, float* out, int count, double min, double max) {
    if (!v.is_array() || static_cast<int>(v.size()) != count) return FloatsRead::WrongShape;
    for (const Json& x : v)
        if (!x.is_number()) return FloatsRead::WrongShape;
    // Runs after all elements are known to be numbers, so a wrong type is reported ahead of a bad
    // range. Nothing is written until both passes succeed.
    for (const Json& x : v)
        if (!(x.get<double>() >= min && x.get<double>() <= max)) return FloatsRead::OutOfRange;
    for (int i = 0; i < count; ++i) out[i] = static_cast<float>(v[static_cast<std::size_t>(i)].get<double>());
    return FloatsRead::Done;
}

bool ReadColor(const Json& v, Color& out) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length selects the form, since sscanf alone would ignore trailing text. "#FF8000"
        // gives 255, 128, 0 and keeps alpha at 255; "#FF800080" sets alpha to 128.
        const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) return false;
        out = Color::FromBytes(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b), static_cast<int>(a));
        return true;
    }
    float c[4] = {1, 1, 1, 1};
    // Three numbers leave alpha at 1. Anything else must pass as exactly four, so a value that is
    // no array fails below.
    if (v.is_array() && v.size() == 3 && ReadFloats(v, c, 3) == FloatsRead::Done) {
        out = {c[0], c[1], c[2], 1};
        return true;
    }
    if (ReadFloats(v, c, 4) != FloatsRead::Done) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

GameObject* ResolveObject(Fields& f, const Json& v, std::string_view name) {
    if (!v.is_string()) {
        f.Error(name, "expected an object path, found " + JsonExcerpt(v));
        return nullptr;
    }
    if (!f.Resolver()) {
        f.Error(name, "references cannot be resolved here");
        return nullptr;
    }
    GameObject* go = f.Resolver()->FindObject(v.get<std::string>());
    if (!go) f.Error(name, "no object at '" + v.get<std::string>() + "'");
    return go;
}

Component* FirstComponentMatching(GameObject& go, bool (*matches)(Component*)) {
    // The returned pointer is not owned by the caller; the object keeps the component.
    for (const auto& c : go.Components())
        if (matches(c.get())) return c.get();
    return nullptr;
}

}  // namespace detail

#define ENGINE_FIELD_OF(T) template Fields& Fields::operator()(std::string_view, T&, const RangeOf<T>&);
// Provides the instantiations that Fields.h declares extern. Both use the same type list, so a
// type added there is covered here too.
ENGINE_PLAIN_FIELD_TYPES(ENGINE_FIELD_OF)
#undef ENGINE_FIELD_OF

}  // namespace engine
