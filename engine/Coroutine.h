#pragma once
// The coroutine names the engine uses, from <coroutine> where the C++
// library has it, else from the older <experimental/coroutine> (the
// browser build's libc++ 13 has only that one).

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#endif
