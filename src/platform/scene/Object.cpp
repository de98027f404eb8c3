/*
 * Gives each object a new id, counted from 1, and a shared handle that its destructor clears.
 */
#include "platform/scene/Ref.h"

namespace engine {

namespace {
std::uint64_t nextInstanceId() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

Object::Object() : m_Handle(std::make_shared<ObjectHandle>(ObjectHandle{this})), m_InstanceId(nextInstanceId()) {}

Object::~Object() { m_Handle->Target = nullptr; }

}  // namespace engine
