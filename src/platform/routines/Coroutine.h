#pragma once
// The C++20 coroutine library types routines use. The browser build's libc++ 13 has them only under
// std::experimental; clang 14 finds the traits there as well, so naming them in std is enough.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
