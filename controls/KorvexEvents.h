#pragma once
// Numbered messages between the player's windows. A message WM_USER + n travels as the Qt event
// type QEvent::User + n, posted with QCoreApplication::postEvent (safe from any thread), and
// carries the two parameters of the message. A handler that must act once per burst drops the
// queued copies first: QCoreApplication::removePostedEvents(receiver, type).
#include <QCoreApplication>
#include <QEvent>
#include <cstdint>

namespace korvex {

constexpr int kWmUser = 0x0400;

// Message numbers, as the windows and the playback library know them.
constexpr int WM_FILE_END = kWmUser + 34;          // 0x422, end of the played file
constexpr int WM_PLAY_PAUSE = kWmUser + 35;        // 0x423, zoom window asks to toggle play
constexpr int WM_PLAYLIST_DROP = kWmUser + 45;     // 0x42D, add the playlist's last dropped path
constexpr int WM_ENC_CHANGE = kWmUser + 100;       // 0x464, picture size changed
constexpr int WM_SLIDER_CHANGED = kWmUser + 9425;  // 0x28D1, thumb moved while dragged
constexpr int WM_SLIDER_SETTLED = kWmUser + 9426;  // 0x28D2, drag ended or a key moved it

// The Qt event type that carries message `message` (a number of the form WM_USER + n).
constexpr QEvent::Type EventTypeOf(int message) {
    return static_cast<QEvent::Type>(QEvent::User + (message - kWmUser));
}
// The message number carried by a Qt event type of this family.
constexpr int MessageOf(QEvent::Type type) { return kWmUser + (static_cast<int>(type) - QEvent::User); }

class CPostedMessageEvent : public QEvent {
public:
    CPostedMessageEvent(int message, std::intptr_t wParam, std::intptr_t lParam)
        : QEvent(EventTypeOf(message)), m_nMessage(message), m_wParam(wParam), m_lParam(lParam) {}

    int Message() const { return m_nMessage; }
    std::intptr_t WParam() const { return m_wParam; }
    std::intptr_t LParam() const { return m_lParam; }

    // The event when `event` carries `message`, else null.
    static const CPostedMessageEvent *As(const QEvent *event, int message) {
        return event && event->type() == EventTypeOf(message)
                   ? static_cast<const CPostedMessageEvent *>(event)
                   : nullptr;
    }

private:
    int m_nMessage;
    std::intptr_t m_wParam;
    std::intptr_t m_lParam;
};

// Posts `message` to `receiver`; does nothing without a receiver. The event queue owns the event.
inline void PostMessage(QObject *receiver, int message, std::intptr_t wParam = 0, std::intptr_t lParam = 0) {
    if (receiver) QCoreApplication::postEvent(receiver, new CPostedMessageEvent(message, wParam, lParam));
}

// Drops every queued copy of `message` still waiting for `receiver`.
inline void RemovePostedMessages(QObject *receiver, int message) {
    if (receiver) QCoreApplication::removePostedEvents(receiver, EventTypeOf(message));
}

}  // namespace korvex
