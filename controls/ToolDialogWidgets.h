#pragma once
// The plain widgets the tool dialogs are built of, each named by its control id (CommandIds.h)
// so that layouts and tests find it: a push button that never becomes the default (Enter must
// not start a merge or a conversion), a read-only path box filled by the dialog's Browse, and a
// label in black on the dialogs' light backgrounds; the tools' background and the form the
// converters share.
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korvex::controls {

QPushButton *MakeCommandButton(QWidget *parent, int id, const QString &text);
QLineEdit *MakePathBox(QWidget *parent, int id);
QLabel *MakeIdLabel(QWidget *parent, int id, const QString &text);

// The light green the tool dialogs are filled with.
void FillToolBackground(QWidget *dialog);

// One row of a converter's form: what it is, the path, and the Browse that fills it.
struct PathRow {
    QWidget *label;
    QWidget *path;
    QWidget *browse;
};
// The converters' form on `dialog`: the source row, the target row, the progress bar across
// them, and the start and cancel buttons at the right below.
void LayOutConverterForm(QWidget *dialog, const PathRow &source, const PathRow &target, QWidget *progress,
                         QWidget *start, QWidget *cancel);

// The file dialogs of Browse: an existing file to read (empty when none was chosen), and a file
// to write with its type's suffix (the dialog asks before replacing an existing file).
QString AskOpenPath(QWidget *parent, const QStringList &filters);
QString AskSavePath(QWidget *parent, const QString &filter, const QString &suffix);

}  // namespace korvex::controls
