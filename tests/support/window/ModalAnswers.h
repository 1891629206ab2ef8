#pragma once
// Answers the modal windows an action raises, from a timer: every message box is read ("title:
// text") and closed; any other modal dialog is recorded by its object name (its class name when
// it has none) and rejected.
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "WaitFor.h"

struct ModalAnswers {
    QStringList messages;
    QStringList dialogs;  // names of other modal dialogs, which were rejected

    // Runs `action` (which may block in a modal loop) and then waits until `done` holds.
    void Run(const std::function<void()> &action, const std::function<bool()> &done = [] { return true; },
             int ms = 20000) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                messages << box->windowTitle() + ": " + box->text();
                box->accept();
            } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                dialogs << (dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                                           : dialog->objectName());
                QMetaObject::invokeMethod(dialog, "done", Qt::QueuedConnection, Q_ARG(int, QDialog::Rejected));
            }
        });
        poll.start(20);
        action();
        WaitFor(done, ms);
        QTest::qWait(60);
    }
};
