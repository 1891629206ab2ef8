/*
 * Shows a modal warning box with the caption Player and one OK button, and returns once it is
 * closed.
 */
#include "MessageBox.h"

#include <QMessageBox>

namespace korvex {

void ShowMessageBox(QWidget *parent, const QString &text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Player"), text, QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace korvex
