#include "ToolDialogWidgets.h"

#include <QFileDialog>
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

namespace {
QString chosen(QFileDialog &dialog) {
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
}
}  // namespace

QString AskOpenPath(QWidget *parent, const QStringList &filters) {
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    return chosen(dialog);
}

QString AskSavePath(QWidget *parent, const QString &filter, const QString &suffix) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(QStringLiteral("*.") + suffix);
    return chosen(dialog);
}

}  // namespace korvex::controls
