#pragma once
// Small vocabulary shared by the tween headers: ids, loop kinds, callbacks.
#include <concepts>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/scene/Ref.h"

namespace engine {

using TweenCallback = std::function<void()>;

/// How the passes of a looping tween follow each other.
enum class LoopType {
    Restart,      // every pass runs from the start value to the end value
    Yoyo,         // passes alternate forwards and backwards
    Incremental,  // every pass continues from where the last one ended (property tweens only)
};

/// A tween's id for grouped kills: none, a scene object, an integer or a text.
/// Objects are keyed by their instance id, so a later object at the same address never matches.
class TweenId {
public:
    TweenId() = default;
    TweenId(const Object& object) : m_Value(ObjectKey{object.InstanceId()}) {}
    TweenId(const Object* object) {
        if (object) m_Value = ObjectKey{object->InstanceId()};
    }
    template <std::integral Integer>
        requires(!std::same_as<Integer, bool>)
    TweenId(Integer number) : m_Value(static_cast<std::int64_t>(number)) {}
    TweenId(std::string text) : m_Value(std::move(text)) {}
    TweenId(std::string_view text) : m_Value(std::string(text)) {}
    TweenId(const char* text) : m_Value(std::string(text)) {}

    bool IsNone() const { return std::holds_alternative<std::monostate>(m_Value); }
    bool operator==(const TweenId&) const = default;

private:
    struct ObjectKey {
        std::uint64_t InstanceId;
        bool operator==(const ObjectKey&) const = default;
    };
    std::variant<std::monostate, ObjectKey, std::int64_t, std::string> m_Value;
};

}  // namespace engine
