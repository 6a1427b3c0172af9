#pragma once
// The standard coroutine names (std::coroutine_handle, std::suspend_always,
// std::noop_coroutine, ...) on every C++ library the game is built with. The
// web build's library (libc++ 13) has them only under std::experimental, in
// <experimental/coroutine>; the compiler finds them in std through these
// using-declarations, so the code names std:: everywhere.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
