#pragma once
// The player's message box: the text, one OK button, the caption "Player".
#include <QString>

class QWidget;

namespace korvex {

void ShowMessageBox(QWidget *parent, const QString &text);

}  // namespace korvex
