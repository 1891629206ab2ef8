/*
 * Forwards a message the library posts through a window handle to a QObject as a queued Qt event,
 * dropping any message below kWmUser.
 */
#include "MessageSink.h"

#include "KorvexEvents.h"

namespace korvex {

void PostToObject(void *user, std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) {
    if (message < static_cast<std::uint32_t>(kWmUser)) return;  // only the WM_USER family travels
    PostMessage(static_cast<QObject *>(user), static_cast<int>(message),
                static_cast<std::intptr_t>(wparam), lparam);
}

}  // namespace korvex
