#pragma once
// Counting what reaches a window: events of one type through an event filter (the file ends a
// library thread posts, the paints of a control), and the numbered messages posted to a window
// of the test's own, recorded in order.
//
//   EventCounter fileEnds(static_cast<QEvent::Type>(QEvent::User + 34));
//   window->installEventFilter(&fileEnds);   ...   fileEnds.Count()
//
// Threading: both live on the application's thread; events posted from other threads are
// counted when the event loop delivers them.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "KorvexEvents.h"

// Counts the events of one type that reach the objects it filters; lets every event through.
class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) {}
    int Count() const { return m_count; }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == m_type) ++m_count;
        return false;
    }

private:
    const QEvent::Type m_type;
    int m_count = 0;
};

struct RecordedMessage {
    int message;
    std::intptr_t wParam;
    std::intptr_t lParam;
};

// A window that records the numbered messages posted to it, in order.
class MessageRecorder : public QWidget {
public:
    // Delivers what is still queued for this window, then returns the record.
    const std::vector<RecordedMessage> &Flush() {
        QCoreApplication::sendPostedEvents(this);
        return m_messages;
    }
    int Count(int message) {
        Flush();
        int n = 0;
        for (const auto &m : m_messages) n += m.message == message;
        return n;
    }

protected:
    void customEvent(QEvent *event) override {
        if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser) {
            const auto *m = static_cast<const korvex::CPostedMessageEvent *>(event);
            m_messages.push_back({m->Message(), m->WParam(), m->LParam()});
        }
    }

private:
    std::vector<RecordedMessage> m_messages;
};
