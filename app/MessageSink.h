#pragma once
// The message side of a window handle: the library posts WM_USER + n, the window receives the
// Qt event QEvent::User + n, queued on its thread.
#include <QObject>
#include <cstdint>

namespace korvex {

// For SPLAY_WINDOW::post_message, with user = the receiving QObject.
void PostToObject(void *user, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam);

}  // namespace korvex
