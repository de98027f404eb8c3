/*
 * Turns one described field into a value read from JSON, a JSON value written out or a listing
 * entry, depending on the mode of the Fields it is called on. The call operator deals with the
 * key, then hands the value to read, write or listed, which pick a branch by the field's type at
 * compile time and recurse through lists and optionals. A record gets a nested Fields of its own
 * and describes itself into that. Input that read refuses is reported through Error or RangeError
 * and leaves the field as it was.
 */
#pragma once
// FieldCodecs: how Fields reads each field type from JSON and writes it back. Included by the code
// that describes fields (Describe bodies); headers include only Fields.h.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/assets/Fields.h"
#include "platform/assets/JsonText.h"
#include "platform/text/Text.h"

namespace engine {

// Matches by the presence of a callable Describe alone, so read and write test it last, after the
// types that have a codec of their own.
template <class T>
concept DescribedRecord = requires(T& t, Fields& f) { t.Describe(f); };

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
// Target lets the codecs tell a reference to an object from one to a component.
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

namespace detail {
// The two failures stay apart because read reports WrongShape as a plain error, while OutOfRange
// also goes into the OutOfRange list.
enum class FloatsRead { Done, WrongShape, OutOfRange };
/// `count` numbers from [min, max] into `out`; `out` is written only when all of them fit.
FloatsRead ReadFloats(const Json& v, float* out, int count, double min = std::numeric_limits<float>::lowest(),
                      double max = std::numeric_limits<float>::max());
// Leaves `out` untouched when it returns false.
bool ReadColor(const Json& v, Color& out);

/// True when the JSON integer `v` lies in [min, max].
template <class T>
bool IntegerWithin(const Json& v, T min, T max) {
    // The library keeps unsigned integers apart. Read as signed, 18446744073709551615 would become
    // -1 and could pass a check against a negative minimum.
    if (v.is_number_unsigned()) {
        const auto x = v.get<std::uint64_t>();
        return std::cmp_greater_equal(x, min) && std::cmp_less_equal(x, max);
    }
    // The std::cmp functions compare by value across signedness: -1 is below an unsigned minimum
    // of 0, where a plain comparison could convert it to a huge number.
    const auto x = v.get<std::int64_t>();
    return std::cmp_greater_equal(x, min) && std::cmp_less_equal(x, max);
}

template <class T>
std::string RangeText(const Range<T>& range) {
    auto text = [](T x) {
        if constexpr (std::is_integral_v<T>)
            return Text::ToText(static_cast<long long>(x));
        else
            return Text::ToText(x);
    };
    return "from " + text(range.Min) + " to " + text(range.Max);
}

/// Fields that hold no number have no range to tell.
inline std::string RangeText(const Range<NotANumber>&) { return {}; }

// Null means the error has already been reported, so callers just give up without a message of
// their own.
GameObject* ResolveObject(Fields& f, const Json& v, std::string_view name);
// Takes the type test as a function pointer, so the loop over components is compiled once and only
// the test depends on the type.
Component* FirstComponentMatching(GameObject& go, bool (*matches)(Component*));
}  // namespace detail

/// What a field of type T holds, in words, for listings of what assets can set.
template <class T>
std::string FieldTypeText() {
    // bool comes before the integral branch because std::is_integral_v<bool> is true; read keeps
    // the same order.
    if constexpr (std::is_same_v<T, bool>) {
        return "bool";
    } else if constexpr (std::is_enum_v<T>) {
        std::string names;
        // Names A and B give "enumeration (A | B or an integer)"; an enumeration without EnumNames
        // is listed as integer only.
        for (const auto& [e, text] : EnumNames<T>) names += (names.empty() ? "" : " | ") + std::string(text);
        return names.empty() ? "enumeration (integer)" : "enumeration (" + names + " or an integer)";
    } else if constexpr (std::is_integral_v<T>) {
        return "integer";
    } else if constexpr (std::is_floating_point_v<T>) {
        return "number";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "string";
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
        return "array of " + std::to_string(T::length()) + " numbers";
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return "rotation: Euler angles [x, y, z] in degrees";
    } else if constexpr (std::is_same_v<T, Color>) {
        return "colour: \"#RRGGBB[AA]\" or [r, g, b(, a)]";
    } else if constexpr (IsVector<T>::value) {
        return "array of " + FieldTypeText<typename T::value_type>();
    } else if constexpr (IsOptional<T>::value) {
        return FieldTypeText<typename T::value_type>() + ", optional";
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        return "template: asset path";
    } else if constexpr (IsRef<T>::value) {
        if constexpr (std::is_same_v<typename IsRef<T>::Target, GameObject>) return "object: path in the template";
        else return "object with a " + std::string(IsRef<T>::Target::k_TypeName) + ": path in the template";
    } else {
        return "record";
    }
}

// Handles one field in the current mode and returns itself, so that calls can be chained.
template <class T>
Fields& Fields::operator()(std::string_view name, T& value, const RangeOf<T>& range) {
    if (m_Mode == Mode::Write) {
        (*m_Out)[std::string(name)] = write(value);
        return *this;
    }
    if (m_Mode == Mode::List) {
        m_Out->push_back(listed(name, value, range));
        return *this;
    }
    // Noted before the lookup and before parsing, so a known key with a bad value is reported once
    // for its value and not again as an unknown field.
    if (m_Visited) m_Visited->insert(std::string(name));
    if (!m_In || !m_In->is_object()) return *this;
    auto it = m_In->find(name);
    // An absent key is no error: the field keeps the value it had before reading.
    if (it == m_In->end()) return *this;
    // Parsing starts from a copy of the current value and is committed only when read succeeds.
    // The copy also supplies the fields that a partly filled record leaves out.
    T parsed = value;
    try {
        if (read(*it, parsed, name, range)) value = std::move(parsed);
    } catch (const Json::exception& e) {
        // The checks above should leave the library nothing to throw; if it does, the field is refused.
        Error(name, JsonErrorMessage(e));
    }
    return *this;
}

// Returns false once an error is reported and the value must be dropped. True can still come with
// errors counted: bad list items, nested fields and unresolved templates do not refuse the whole
// value.
template <class T>
bool Fields::read(const Json& v, T& value, std::string_view name, const RangeOf<T>& range) {
    auto fail = [&](std::string_view expected) {
        Error(name, std::string("expected ") + std::string(expected) + ", found " + JsonExcerpt(v));
        return false;
    };
    auto outOfRange = [&](std::string_view expected) {
        RangeError(name, std::string("expected ") + std::string(expected) + " " + detail::RangeText(range) +
                             ", found " + JsonExcerpt(v));
        return false;
    };
    auto readFloats = [&](float* out, int count, std::string_view expected, double min, double max) {
        switch (detail::ReadFloats(v, out, count, min, max)) {
            case detail::FloatsRead::WrongShape: return fail(expected);
            case detail::FloatsRead::OutOfRange: return outOfRange(expected);
            case detail::FloatsRead::Done: break;
        }
        return true;
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) return fail("true or false");
        value = v.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        // Any int: some enumerations are sets of bits.
        if (v.is_number_integer() &&
            detail::IntegerWithin(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) {
            // The number is not compared with EnumNames, so a value without a name is accepted.
            value = static_cast<T>(v.get<int>());
            return true;
        }
        if (v.is_string())
            for (const auto& [e, text] : EnumNames<T>)
                if (text == v.get_ref<const std::string&>()) {
                    value = e;
                    return true;
                }
        // Integers that do not fit an int end up here too, as do names that differ only in case.
        return fail("one of the names of the enumeration or an integer");
    } else if constexpr (std::is_integral_v<T>) {
        // Goes by the JSON number's kind: 3 is an integer, 3.0 is not.
        if (!v.is_number_integer()) return fail("an integer");
        if (!detail::IntegerWithin(v, range.Min, range.Max)) return outOfRange("an integer");
        value = static_cast<T>(v.get<std::int64_t>());
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!v.is_number()) return fail("a number");
        const double x = v.get<double>();
        // Compared as double before narrowing, so 1e300 is refused for a float instead of being
        // cast. The negated form would also refuse a NaN, which fails both comparisons.
        if (!(x >= range.Min && x <= range.Max)) return outOfRange("a number");
        value = static_cast<T>(x);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!v.is_string()) return fail("a string");
        value = v.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
        return readFloats(&value[0], T::length(), "an array of " + std::to_string(T::length()) + " numbers",
                          range.Min, range.Max);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        Vector3 euler;
        // The range bounds the angles as written in the file, before they become a quaternion.
        if (!readFloats(&euler[0], 3, "Euler angles [x, y, z]", range.Min, range.Max)) return false;
        value = Math::Euler(euler);
    } else if constexpr (std::is_same_v<T, Color>) {
        if (!detail::ReadColor(v, value)) return fail("a colour [r, g, b, a] or \"#RRGGBBAA\"");
    } else if constexpr (IsVector<T>::value) {
        if (!v.is_array()) return fail("an array");
        T items;
        // Items that fail are left out and the rest kept: for a list of int, [1, "x", 3] gives 1
        // and 3, with an error at name[1]. Each item starts from a default value, not from the old
        // list, and the field's range applies to each.
        for (std::size_t i = 0; i < v.size(); ++i) {
            typename T::value_type item{};
            if (read(v[i], item, std::string(name) + "[" + std::to_string(i) + "]", range))
                items.push_back(std::move(item));
        }
        value = std::move(items);
    } else if constexpr (IsOptional<T>::value) {
        // Starts from the held value, or a default one when empty. If the inner read fails, the
        // optional stays as it was.
        typename T::value_type inner = value.value_or(typename T::value_type{});
        if (!read(v, inner, name, range)) return false;
        value = std::move(inner);
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        if (!v.is_string()) return fail("an asset path");
        value.Path = v.get<std::string>();
        // Without a resolver, or with nothing at the path, Target is null and an error is counted,
        // yet the field still takes the new Path.
        value.Target = m_Resolver ? m_Resolver->LoadTemplate(value.Path) : nullptr;
        if (!value.Target) Error(name, "no template at '" + value.Path + "'");
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        // An explicit null clears the reference and counts as success.
        if (v.is_null()) {
            value = nullptr;
            return true;
        }
        GameObject* go = detail::ResolveObject(*this, v, name);
        if (!go) return false;
        if constexpr (std::is_same_v<Target, GameObject>) {
            value = go;
        } else {
            // dynamic_cast also accepts components derived from Target; the first match in the
            // object's component order wins. The lambda captures nothing, as the function pointer
            // parameter requires.
            auto* c = detail::FirstComponentMatching(*go, [](Component* x) { return dynamic_cast<Target*>(x) != nullptr; });
            if (!c) {
                Error(name, "'" + v.get<std::string>() + "' has no " + std::string(Target::k_TypeName));
                return false;
            }
            value = static_cast<Target*>(dynamic_cast<Target*>(c));
        }
    } else if constexpr (DescribedRecord<T>) {
        if (!v.is_object()) return fail("an object");
        // The nested reader shares this one's error count and range list but tracks its own keys.
        // They can be checked only after Describe has visited its fields.
        Fields nested = Nested(v, name);
        value.Describe(nested);
        nested.ReportUnknownKeys();
    } else {
        // The condition depends on T, so it fails only when an unsupported type is actually used.
        static_assert(sizeof(T) == 0, "this field type is not supported by Fields");
    }
    return true;
}

template <class T>
Json Fields::listed(std::string_view name, T& value, const RangeOf<T>& range) {
    Json field = Json::object();
    field["name"] = std::string(name);
    field["type"] = FieldTypeText<T>();
    using Number = typename detail::NumberOf<T>::Type;
    if constexpr (!std::is_same_v<Number, NotANumber>) {
        const Range<Number> all;
        // A range equal to the type's full span is left out: an int given {0, 10'000} lists [0,
        // 10000], one without a range lists none.
        if (range.Min != all.Min || range.Max != all.Max) field["range"] = Json::array({range.Min, range.Max});
    }
    if (Json fields = listedRecord(value); !fields.empty()) field["fields"] = std::move(fields);
    return field;
}

template <class T>
Json Fields::listedRecord(T& value) {
    Json fields = Json::array();
    if constexpr (DescribedRecord<T>) {
        // Listing only reads the names, so the field itself can describe them.
        Fields nested = Lister(fields);
        value.Describe(nested);
    } else if constexpr (IsVector<T>::value || IsOptional<T>::value) {
        using Item = typename T::value_type;
        if constexpr (std::is_default_constructible_v<Item>) {
            // A list or optional may be empty, so a temporary item stands in to describe the
            // record. Nested wrappers unwrap one level per call; items without a default
            // constructor list no fields.
            Item item{};
            fields = listedRecord(item);
        }
    }
    return fields;
}

template <class T>
Json Fields::write(const T& value) {
    if constexpr (std::is_enum_v<T>) {
        // Writes the first name listed for the value, or its integer when none matches; read
        // accepts both.
        for (const auto& [e, text] : EnumNames<T>)
            if (e == value) return std::string(text);
        return static_cast<int>(value);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4>) {
        Json a = Json::array();
        for (int i = 0; i < T::length(); ++i) a.push_back(value[i]);
        return a;
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        // The angles are computed back from the quaternion, so they can differ from those in the
        // file and still mean the same rotation.
        const Vector3 e = Math::EulerAngles(value);
        return Json::array({e.x, e.y, e.z});
    } else if constexpr (std::is_same_v<T, Color>) {
        return Json::array({value.r, value.g, value.b, value.a});
    } else if constexpr (IsVector<T>::value) {
        Json a = Json::array();
        for (const auto& item : value) a.push_back(write(item));
        return a;
    } else if constexpr (IsOptional<T>::value) {
        return value ? write(*value) : Json(nullptr);
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        return value.Path;
    } else if constexpr (IsRef<T>::value) {
        return value ? Json(value->Name()) : Json(nullptr);
    } else if constexpr (DescribedRecord<T>) {
        Json node = Json::object();
        Fields nested = Writer(node);
        // Describe is not const because reading needs to assign. In Write mode the call operator
        // only reads the fields, so dropping const here changes nothing in `value`.
        const_cast<T&>(value).Describe(nested);
        return node;
    } else {
        static_assert(sizeof(T) == 0, "this field type is not supported by Fields");
    }
}

}  // namespace engine
