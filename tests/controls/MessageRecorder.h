#pragma once
// A window that records the numbered messages posted to it, in order.
#include <QCoreApplication>
#include <QWidget>
#include <vector>

#include "KorvexEvents.h"

struct RecordedMessage {
    int message;
    std::intptr_t wParam;
    std::intptr_t lParam;
};

class MessageRecorder : public QWidget {
public:
    std::vector<RecordedMessage> messages;

    // Delivers what is still queued for this window, then returns the record.
    const std::vector<RecordedMessage> &Flush() {
        QCoreApplication::sendPostedEvents(this);
        return messages;
    }
    int Count(int message) {
        Flush();
        int n = 0;
        for (const auto &m : messages) n += m.message == message;
        return n;
    }

protected:
    void customEvent(QEvent *event) override {
        if (event->type() >= QEvent::User && event->type() <= QEvent::MaxUser) {
            const auto *m = static_cast<const korvex::CPostedMessageEvent *>(event);
            messages.push_back({m->Message(), m->WParam(), m->LParam()});
        }
    }
};
