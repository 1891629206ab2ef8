#include "ToolDialogWidgets.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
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

void FillToolBackground(QWidget *dialog) {
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, QColor(209, 239, 216));
    dialog->setPalette(pal);
    dialog->setAutoFillBackground(true);
}

void LayOutConverterForm(QWidget *dialog, const PathRow &source, const PathRow &target, QWidget *progress,
                         QWidget *start, QWidget *cancel) {
    auto *grid = new QGridLayout(dialog);
    int row = 0;
    for (const PathRow &r : {source, target}) {
        grid->addWidget(r.label, row, 0);
        grid->addWidget(r.path, row, 1);
        grid->addWidget(r.browse, row, 2);
        ++row;
    }
    grid->addWidget(progress, row++, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row, 0, 1, 3);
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
