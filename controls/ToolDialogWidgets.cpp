/*
 * Builds the tool dialogs' widgets, giving each its numeric control id as object name, and fills
 * the dialogs' background. It lays out the converter form on a grid, runs the Browse file dialogs,
 * and formats the line that lists the stretches a tool left out.
 */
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
    // Without auto-default the button does not become the dialog's default when it takes focus, so
    // Enter never presses it.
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
    // Passing the dialog installs the grid as its layout. Rows 0 and 1 take the source and target
    // rows, row 2 the progress widget across all three columns, and row 3 the buttons.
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
    // The stretch takes the free width and pushes start and cancel to the right.
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, row, 0, 1, 3);
}

namespace {
QString chosen(QFileDialog &dialog) {
    // Empty when the dialog is cancelled or returns no file.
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
    // Pre-fills the name box with the suffix's pattern, e.g. "*.mp4" for the suffix "mp4".
    dialog.selectFile(QStringLiteral("*.") + suffix);
    return chosen(dialog);
}

QString LeftOutLine(const QString &sentence, const std::vector<LeftOutStretch> &stretches) {
    // A message box holds a few; the command line lists them all.
    constexpr std::size_t kShown = 5;
    QStringList parts;
    for (std::size_t i = 0; i < stretches.size() && i < kShown; ++i) {
        const LeftOutStretch &s = stretches[i];
        // toByte is exclusive, so [1000, 4000) prints as 1000-3999. An empty or reversed stretch
        // prints fromByte twice.
        const std::uint64_t last = s.toByte > s.fromByte ? s.toByte - 1 : s.fromByte;
        QString part = QStringLiteral("%1 (bytes %2-%3").arg(s.file).arg(s.fromByte).arg(last);
        if (s.frameCount > 0)
            part += QStringLiteral(", frames %1-%2").arg(s.firstFrame).arg(s.firstFrame + s.frameCount - 1);
        parts << part + QLatin1Char(')');
    }
    // With seven stretches the first five are listed, then "+2".
    if (stretches.size() > kShown) parts << QStringLiteral("+%1").arg(stretches.size() - kShown);
    const QString list = parts.join(QStringLiteral("; "));
    QString line = sentence;
    const qsizetype at = line.indexOf(QStringLiteral("%s"));
    // Only the first %s is replaced, and a sentence without one gets the list after a space. With
    // no stretches the list is empty.
    return at < 0 ? line + QLatin1Char(' ') + list : line.replace(at, 2, list);
}

}  // namespace korvex::controls
