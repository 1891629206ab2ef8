/*
 * Builds the WAV to G.722 form and runs one conversion at a time on a std::thread. OnConvert
 * resets the progress state, makes a fresh CConversionProgress and starts the worker, which writes
 * m_report and only then sets m_bFinished. The progress timer polls Percent() on each tick and,
 * once it sees m_bFinished, joins the worker, enables Convert again and reports the result.
 * StopWorker is the other path that joins: it first asks the run to cancel, and it runs from
 * reject and the destructor, so the worker is joined before the dialog goes away.
 */
#include "CWAV2G722Dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "CLanguageParser.h"
#include "QtPackResources.h"
#include "ToolDialogWidgets.h"
#include "CTextProgressCtrl.h"
#include "MessageBox.h"

namespace {

using korvex::wav2g722::ConversionStatus;

const LangText kSelectPathFirst{"IDS_AVIConvertDlg_SelectPathFirst", u"Please select the path."};
const LangText kConvertFail{"IDS_AVIConvertDlg_ConvertFail", u"Convertion failed."};
const LangText kConvertSucc{"IDS_AVIConvertDlg_ConvertSucc", u"Conversion successful."};
const LangText kResFile{"IDS_AVIConvertDlg_ResFile", u"Res File:"};
const LangText kTarFile{"IDS_AVIConvertDlg_TarFile", u"Tar File:"};
const LangText kBrowse{"IDS_Global_Browse", u"Browse"};
const LangText kConvert{"IDS_AVIConvertDlg_Convert", u"Convert"};
const LangText kCancel{"IDS_Global_Cancel", u"Cancel"};
// Shown as it stands in every language.
const char kOnly16Bit[] = "只支持音频采样大小为16的wav文件!";

// Looks the text up in the current language each time it is called.
QString text(const LangText &t) { return korvex::lang::LangQString(t); }

QPushButton *button(QWidget *parent, int id, const LangText &t) {
    return korvex::controls::MakeCommandButton(parent, id, text(t));
}

QLineEdit *pathBox(QWidget *parent, int id) { return korvex::controls::MakePathBox(parent, id); }

}  // namespace

CWAV2G722Dlg::CWAV2G722Dlg(QWidget *owner) : QDialog(owner), m_pOwner(owner) {
    setObjectName(QString::number(IDD));
    setWindowTitle(QStringLiteral("WAV2G722"));
    korvex::controls::FillToolBackground(this);

    auto *res = korvex::controls::MakeIdLabel(this, IDC_RES_FILE_LABEL, text(kResFile));
    auto *tar = korvex::controls::MakeIdLabel(this, IDC_TAR_FILE_LABEL, text(kTarFile));
    m_pSrcEdit = pathBox(this, IDC_EDIT_RES_FILE);
    m_pTarEdit = pathBox(this, IDC_EDIT_TAR_FILE);
    auto *browseRes = button(this, IDC_BTN_BROWSE_RES, kBrowse);
    auto *browseTar = button(this, IDC_BTN_BROWSE_TAR, kBrowse);
    m_pConvert = button(this, IDC_BTN_CONVERT, kConvert);
    auto *cancel = button(this, IDC_BTN_CANCEL, kCancel);
    m_pProgress = new CTextProgressCtrl(this, IDC_PROGRESS);
    m_pProgress->setMinimumHeight(20);

    korvex::controls::LayOutConverterForm(this, {res, m_pSrcEdit, browseRes}, {tar, m_pTarEdit, browseTar}, m_pProgress,
                                          m_pConvert, cancel);

    connect(browseRes, &QPushButton::clicked, this, &CWAV2G722Dlg::OnBrowseSource);
    connect(browseTar, &QPushButton::clicked, this, &CWAV2G722Dlg::OnBrowseTarget);
    connect(m_pConvert, &QPushButton::clicked, this, &CWAV2G722Dlg::OnConvert);
    connect(cancel, &QPushButton::clicked, this, &CWAV2G722Dlg::OnCancel);
}

CWAV2G722Dlg::~CWAV2G722Dlg() { StopWorker(); }

void CWAV2G722Dlg::SetSourcePath(const QString &path) {
    m_strSrcPath = path;
    m_pSrcEdit->setText(path);
}

void CWAV2G722Dlg::SetTargetPath(const QString &path) {
    m_strTarPath = path;
    m_pTarEdit->setText(path);
}

void CWAV2G722Dlg::OnBrowseSource() {
    const QString path = korvex::controls::AskOpenPath(this, {QStringLiteral("WAV File (*.wav)")});
    if (!path.isEmpty()) SetSourcePath(path);
}

void CWAV2G722Dlg::OnBrowseTarget() {
    const QString path = korvex::controls::AskSavePath(this, QStringLiteral("G722 Files (*.g722)"), QStringLiteral("g722"));
    if (!path.isEmpty()) SetTargetPath(path);
}

void CWAV2G722Dlg::OnConvert() {
    // IsConverting is the worker being joinable, so a second click during a run does nothing.
    if (IsConverting()) return;
    if (m_strSrcPath.isEmpty() || m_strTarPath.isEmpty()) {
        korvex::ShowMessageBox(this, text(kSelectPathFirst));
        return;
    }
    if (!m_pOwner) {
        korvex::ShowMessageBox(this, text(kConvertFail));
        return;
    }
    // The state is reset before the thread starts, so the timer's first tick begins from 0.
    m_nProgress = 0;
    m_pProgress->SetPos(0);
    m_timers.Set(kProgressTimer, kProgressPeriodMs);
    m_pConvert->setEnabled(false);
    m_bResult = false;

    korvex::wav2g722::ConversionRequest request;
    request.strSource = m_strSrcPath.toStdString();
    request.strTarget = m_strTarPath.toStdString();
    // Replaced only when no worker is joinable, so the previous run's worker has already been
    // joined and no longer uses the old object.
    m_pRun = std::make_unique<korvex::wav2g722::CConversionProgress>();
    m_bFinished = false;
    // From here until m_bFinished is set, only the worker writes m_report.
    m_report = {};
    // The request is captured by value; the run is passed as a raw pointer that m_pRun keeps alive
    // until the next conversion.
    m_worker = std::thread([this, request, run = m_pRun.get()] {
        m_report = korvex::wav2g722::ConvertWavToG722(request, run);
        // Set after the report is stored; the timer loads this atomic before it reads m_report, so
        // it sees a complete report.
        m_bFinished = true;
    });
}

void CWAV2G722Dlg::timerEvent(QTimerEvent *event) {
    if (m_timers.IdOf(event) == kProgressTimer)
        OnProgressTimer();
    else
        QDialog::timerEvent(event);
}

void CWAV2G722Dlg::OnProgressTimer() {
    // A tick with no worker, for instance one already joined by StopWorker, only stops the timer.
    if (!IsConverting()) {
        m_timers.Kill(kProgressTimer);
        return;
    }
    const bool finished = m_bFinished.load();
    // Once finished the bar is forced to 100 whatever Percent() last said.
    m_nProgress = finished ? 100 : m_pRun->Percent();
    m_pProgress->SetPos(m_nProgress);
    if (!finished) return;

    // The worker has already set its flag, so this join returns as soon as the thread exits.
    m_worker.join();
    m_timers.Kill(kProgressTimer);
    m_pConvert->setEnabled(true);
    m_bResult = m_report.status == ConversionStatus::Succeeded;
    // A NotSixteenBit status shows the kOnly16Bit message first and then the general failure
    // message, so the user sees two boxes.
    if (m_report.status == ConversionStatus::NotSixteenBit)
        korvex::ShowMessageBox(this, QString::fromUtf8(kOnly16Bit));
    korvex::ShowMessageBox(this, text(m_bResult ? kConvertSucc : kConvertFail));
}

void CWAV2G722Dlg::StopWorker() {
    // With nothing running, for example after the timer has joined a finished run, there is
    // nothing to stop.
    if (!m_worker.joinable()) return;
    // The join blocks the window until the worker notices the cancel request.
    m_pRun->RequestCancel();
    m_worker.join();
    m_timers.Kill(kProgressTimer);
    m_pConvert->setEnabled(true);
}

// The Cancel button takes the same path as Esc or closing the window.
void CWAV2G722Dlg::OnCancel() { reject(); }

void CWAV2G722Dlg::reject() {
    StopWorker();
    QDialog::reject();
}
