#pragma once
// Fields: one description of what a type exposes, used to read it from JSON assets and to print it.
//
// A component or data record lists its fields once, in its Describe, written in its .cpp beside its
// other member definitions:
//
//     float Speed = 2;                                     // Mover.h
//     Ref<Transform> m_Target;
//     void Describe(Fields& f) override;
//
//     void Mover::Describe(Fields& f) { f("Speed", Speed)("m_Target", m_Target); }   // Mover.cpp
//
// This header only declares, so that every header with fields stays free of the JSON library; the
// code that describes fields includes FieldCodecs.h, which reads and writes them. The plain field
// types below are compiled once, in Fields.cpp.
//
// Supported field types: bool, int, float, double, std::string, enums (integer or a name listed in
// EnumNames<E>), Vector2/3/4, Color ([r,g,b,a] or "#RRGGBB[AA]"), Quaternion (Euler degrees
// [x,y,z]), std::vector<T>, std::optional<T> (empty while the key is absent), records with a `void Describe(Fields&)` member, Ref<GameObject>,
// Ref<T> of a component type (an object path inside the template: "Child/Grandchild", "" for the
// root) and TemplateRef (an asset path such as "templates/Ball.json").
//
// Numbers take a range, written where the field is described; without one a number may take any
// value its type holds (a 1e300 is no float, a 3000000000 no int):
//
//     f("Reward", Reward, {0, 10'000})("Offset", Offset, {-100.f, 100.f});   // a Vector3: each component
//
// Reading never throws: a value of the wrong type or outside its range is reported as an error line
// naming the file and the JSON path, and the field keeps its value. Values outside their range are
// also listed (OutOfRange), for what must not run on them. Keys that name no field are reported too.
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/assets/JsonFwd.h"
#include "platform/math/Math.h"
#include "platform/scene/Ref.h"

namespace engine {

class GameObject;
class Component;
struct Template;

/// An asset path to an object template; resolved when the owning asset loads.
struct TemplateRef {
    std::string Path;
    std::shared_ptr<const Template> Target;
    explicit operator bool() const { return Target != nullptr; }
    bool operator==(std::nullptr_t) const { return Target == nullptr; }
};

/// Names of an enumeration's values for assets: specialise with
/// `template <> inline const std::vector<std::pair<E, std::string_view>> EnumNames<E>{...};`
template <class E>
inline const std::vector<std::pair<E, std::string_view>> EnumNames{};

/// Finds what references name while a template is read.
class ReferenceResolver {
public:
    virtual ~ReferenceResolver() = default;
    /// The object at `path` below the template's root, or nullptr.
    virtual GameObject* FindObject(std::string_view path) = 0;
    virtual std::shared_ptr<const Template> LoadTemplate(std::string_view assetPath) = 0;
};

/// The values a number accepts, both ends included; by default every value of its type.
template <class T>
struct Range {
    T Min = std::numeric_limits<T>::lowest();
    T Max = std::numeric_limits<T>::max();
};

/// The range of a field that holds no number; it has no bounds.
struct NotANumber {};

namespace detail {
template <class T>
struct NumberOf {
    using Type = std::conditional_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, T, NotANumber>;
};
template <>
struct NumberOf<Vector2> {
    using Type = float;
};
template <>
struct NumberOf<Vector3> {
    using Type = float;
};
template <>
struct NumberOf<Vector4> {
    using Type = float;
};
template <>
struct NumberOf<Quaternion> {
    using Type = float;
};
template <class T>
struct NumberOf<std::vector<T>> : NumberOf<T> {};
template <class T>
struct NumberOf<std::optional<T>> : NumberOf<T> {};
}  // namespace detail

/// The range a field of type T takes: the range of its numbers (list elements, vector components).
template <class T>
using RangeOf = Range<typename detail::NumberOf<T>::Type>;

class Fields {
public:
    enum class Mode { Read, Write, List };
    /// Log: errors are written to the log. Silent, for content already checked once: errors are only
    /// counted and keys are not tracked, so ReportUnknownKeys finds none.
    enum class Reporting { Log, Silent };

    /// Reads from `node`. `source` names the file, `path` the JSON path of `node`, for error lines.
    static Fields Reader(const Json& node, std::string source, std::string path, ReferenceResolver* resolver = nullptr,
                         Reporting reporting = Reporting::Log);
    /// Writes into `node`.
    static Fields Writer(Json& node);
    /// Lists the fields described into `list` (a JSON array), each as {"name", "type"}, with
    /// "range" [min, max] for a number given one and "fields" for a record: what assets can set.
    static Fields Lister(Json& list);

    Mode GetMode() const { return m_Mode; }

    template <class T>
    Fields& operator()(std::string_view name, T& value, const RangeOf<T>& range = {});

    /// Reports every key of the node that no field visited. Returns how many there were.
    int ReportUnknownKeys() const;
    /// Errors reported by this reader and the readers it made for nested records.
    int ErrorCount() const { return *m_Errors; }
    /// The values refused for lying outside their range, as "JSON path: message", by this reader and
    /// the readers it made for nested records.
    const std::vector<std::string>& OutOfRange() const { return *m_OutOfRange; }

    // Used by the codecs.
    void Error(std::string_view name, std::string_view message) const;
    /// An error that is also listed in OutOfRange.
    void RangeError(std::string_view name, std::string_view message) const;
    Fields Nested(const Json& node, std::string_view name) const;
    ReferenceResolver* Resolver() const { return m_Resolver; }
    std::string PathOf(std::string_view name) const;

private:
    Fields() = default;
    template <class T>
    bool read(const Json& v, T& value, std::string_view name, const RangeOf<T>& range);
    template <class T>
    Json write(const T& value);
    template <class T>
    Json listed(std::string_view name, T& value, const RangeOf<T>& range);
    /// The fields of the record a field holds (directly, in a list or an optional); empty for others.
    template <class T>
    Json listedRecord(T& value);

    Mode m_Mode = Mode::Read;
    const Json* m_In = nullptr;
    Json* m_Out = nullptr;
    std::string m_Source;
    std::string m_Path;
    ReferenceResolver* m_Resolver = nullptr;
    Reporting m_Reporting = Reporting::Log;
    std::shared_ptr<std::set<std::string, std::less<>>> m_Visited;  // null when silent
    std::shared_ptr<int> m_Errors = std::make_shared<int>(0);
    std::shared_ptr<std::vector<std::string>> m_OutOfRange = std::make_shared<std::vector<std::string>>();
};

// The plain field types, compiled once in Fields.cpp rather than in every file that describes fields.
#define ENGINE_PLAIN_FIELD_TYPES(X) \
    X(bool) X(int) X(float) X(double) X(std::string) X(Vector2) X(Vector3) X(Vector4) X(Quaternion) X(Color)
#define ENGINE_FIELD_OF(T) extern template Fields& Fields::operator()(std::string_view, T&, const RangeOf<T>&);
ENGINE_PLAIN_FIELD_TYPES(ENGINE_FIELD_OF)
#undef ENGINE_FIELD_OF

}  // namespace engine
