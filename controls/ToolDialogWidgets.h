#pragma once
// The plain widgets the tool dialogs are built of, each named by its control id (CommandIds.h)
// so that layouts and tests find it: a push button that never becomes the default (Enter must
// not start a merge or a conversion), a read-only path box filled by the dialog's Browse, and a
// label in black on the dialogs' light backgrounds; the tools' background and the form the
// converters share; the line a result box adds for what a tool left out of its output.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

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

// A stretch of an input that a tool (merge, conversion) left out of its output.
struct LeftOutStretch {
    QString file;                 // the input's name
    std::uint64_t fromByte = 0;   // [fromByte, toByte) of it
    std::uint64_t toByte = 0;
    std::uint32_t firstFrame = 0; // its frames lost with them; frameCount 0: none whole
    std::uint32_t frameCount = 0;
};
// The line under a result that names what was left out: `sentence` (a language pack's text
// holding one %s) around "a.mp4 (bytes 1000-3999, frames 25-27); b.mp4 (bytes 5000-5999)", the
// first few of a long list and the count of the rest.
QString LeftOutLine(const QString &sentence, const std::vector<LeftOutStretch> &stretches);

}  // namespace korvex::controls
