#include "ToolDialogWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvex::controls {

QPushButton *MakeCommandButton(QWidget *parent, int id, const QString &text) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

QLineEdit *MakePathBox(QWidget *parent, int id) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setReadOnly(true);
    e->setMinimumWidth(320);
    return e;
}

QLabel *MakeIdLabel(QWidget *parent, int id, const QString &text) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::number(id));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    return l;
}

}  // namespace korvex::controls
