/*
 * Builds the file information dialog as a two-column grid of captions and values, one row per
 * entry of kRows, with an OK button under them. Each value widget is kept in its own member and
 * named by its control id, which is how FieldText finds it later. The values are filled once in
 * the constructor from the caller's OpenFile, through the static helpers NameOf, TypeOf, SizeOf
 * and SizeText; nothing refreshes them afterwards.
 */
#include "CFileInfoDlg.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "korvex/LangText.h"
#include "QtPackResources.h"
#include "ToolDialogWidgets.h"

using korvex::lang::LangQString;

namespace {

const LangText kTitle{"IDS_Global_FileInfo", u"File Infomation"};
const LangText kOk{"IDS_Global_OK", u"OK"};
const LangText kFrameRateBelow1{"IDS_FileInfoDlg_FrameRateLessThan1", u"Frame rate less than 1"};

// One grid row: the caption's id and text, and the value control's id, which also decides which
// member receives the widget.
struct Row {
    int nLabelId;
    LangText label;
    int nValueId;
    bool bEditBox;  // a read-only edit box (long texts scroll), else a label
};
const Row kRows[] = {
    {CFileInfoDlg::IDC_LABEL_NAME, {"IDS_FileInfoDlg_FileName", u"File Name:"}, CFileInfoDlg::IDC_NAME, true},
    {CFileInfoDlg::IDC_LABEL_TYPE, {"IDS_FileInfoDlg_FileType", u"File Type:"}, CFileInfoDlg::IDC_TYPE, false},
    {CFileInfoDlg::IDC_LABEL_SIZE, {"IDS_FileInfoDlg_FileSize", u"File Size:"}, CFileInfoDlg::IDC_SIZE, false},
    {CFileInfoDlg::IDC_LABEL_PATH, {"IDS_FileInfoDlg_FilePath", u"File Path:"}, CFileInfoDlg::IDC_PATH, true},
    {CFileInfoDlg::IDC_LABEL_RESOLUTION, {"IDS_FileInfoDlg_Resolution", u"Resolution:"}, CFileInfoDlg::IDC_RESOLUTION, false},
    {CFileInfoDlg::IDC_LABEL_FRAME_RATE, {"IDS_FileInfoDlg_VideoFrameRate", u"Video FrameRate:"},
     CFileInfoDlg::IDC_FRAME_RATE, false},
};

}  // namespace

CFileInfoDlg::CFileInfoDlg(QWidget *parent, const OpenFile *file) : QDialog(parent) {
    setObjectName(QString::number(IDD));
    korvex::controls::FillToolBackground(this);
    setWindowTitle(LangQString(kTitle));

    auto *grid = new QGridLayout(this);
    int row = 0;
    for (const Row &r : kRows) {
        auto *label = new QLabel(LangQString(r.label), this);
        label->setObjectName(QString::number(r.nLabelId));
        grid->addWidget(label, row, 0);
        QWidget *value;
        if (r.bEditBox) {
            auto *edit = new QLineEdit(this);
            edit->setReadOnly(true);
            edit->setMinimumWidth(320);
            (r.nValueId == IDC_NAME ? m_pName : m_pPath) = edit;
            value = edit;
        } else {
            auto *text = new QLabel(this);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // Any label id other than type, size or resolution falls through to m_pFrameRate,
            // which in kRows is the frame-rate row.
            QLabel **slot = r.nValueId == IDC_TYPE ? &m_pType
                            : r.nValueId == IDC_SIZE ? &m_pSize
                            : r.nValueId == IDC_RESOLUTION ? &m_pResolution
                                                           : &m_pFrameRate;
            *slot = text;
            value = text;
        }
        value->setObjectName(QString::number(r.nValueId));
        grid->addWidget(value, row++, 1);
    }
    auto *ok = new QPushButton(LangQString(kOk), this);
    ok->setObjectName(QString::number(IDOK));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    grid->addWidget(ok, row, 0, 1, 2, Qt::AlignRight);

    // With no file or an empty path the value fields keep no text, but the dialog is still fully
    // built.
    if (!file || file->strPath.empty()) return;
    const QString path = QString::fromStdWString(file->strPath);
    const QString name = NameOf(path);
    m_pPath->setText(path);
    m_pName->setText(name);
    m_pType->setText(TypeOf(name));
    m_pSize->setText(SizeText(SizeOf(path)));
    // A 1920 by 1080 picture shows as "1920 * 1080".
    m_pResolution->setText(QString::asprintf("%d * %d", file->nWidth, file->nHeight));
    // Below 1, which includes the default 0, the translated note is shown instead of a number; 25
    // shows "25 fps".
    m_pFrameRate->setText(file->nFrameRate < 1 ? LangQString(kFrameRateBelow1)
                                               : QString::asprintf("%d fps", file->nFrameRate));
}

// Value controls are found by object name, the id as a decimal string; an edit box is tried before
// a label, and an unknown id gives an empty string.
QString CFileInfoDlg::FieldText(int id) const {
    if (auto *edit = findChild<QLineEdit *>(QString::number(id))) return edit->text();
    if (auto *label = findChild<QLabel *>(QString::number(id))) return label->text();
    return {};
}

QString CFileInfoDlg::SizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kKiB = 1024, kMiB = 1024 * 1024;
    // 1536 bytes gives "1.50 KB" and 3145728 gives "3.00 MB"; below 1024 the count fits an int.
    if (bytes >= kMiB) return QString::asprintf("%.2f MB", static_cast<double>(bytes) / kMiB);
    if (bytes >= kKiB) return QString::asprintf("%.2f KB", static_cast<double>(bytes) / kKiB);
    return QString::asprintf("%d B", static_cast<int>(bytes));
}

// lastIndexOf gives -1 when the character is absent, so mid starts at 0; only '/' is treated as a
// separator.
QString CFileInfoDlg::NameOf(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString CFileInfoDlg::TypeOf(const QString &name) { return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1); }

std::uint64_t CFileInfoDlg::SizeOf(const QString &path) {
    QFile file(path);
    // An empty path returns 0 without touching the file system.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return 0;
    return static_cast<std::uint64_t>(file.size());
}
