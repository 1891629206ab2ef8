/*
 * Collects a source and a target path, then drives the conversion library on one handle kept in
 * the conversion context: Create, Initial, SetPara and Start, in that order. After a successful
 * start a window timer polls the percentage and state. When the percentage reaches 100 or the
 * state is failed, the poller stops and releases the handle, clears the converting flag and
 * reports success (with any left-out stretches) or failure. Cancel, Esc and the destructor go
 * through StopConversion, which undoes the same state without a message.
 */
#include "CConvertDlg.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "CConvertOwner.h"
#include "CLanguageParser.h"
#include "QtPackResources.h"
#include "ToolDialogWidgets.h"
#include "CTextProgressCtrl.h"
#include "CommandIds.h"
#include "MessageBox.h"

using namespace korvex::cmd;

namespace {

// Each text is a language key and an English text, turned into a QString through text().
// kConvertLeftOut keeps a %s and is handed whole to LeftOutLine as its pattern.
const LangText kTitle{"IDS_AVIConvertDlg_AVIConversion", u"AVI Conversion"};
const LangText kResFile{"IDS_AVIConvertDlg_ResFile", u"Res File:"};
const LangText kTarFile{"IDS_AVIConvertDlg_TarFile", u"Tar File:"};
const LangText kBrowse{"IDS_Global_Browse", u"Browse"};
const LangText kConvert{"IDS_AVIConvertDlg_Convert", u"Convert"};
const LangText kCancel{"IDS_Global_Cancel", u"Cancel"};
const LangText kSelectPathFirst{"IDS_AVIConvertDlg_SelectPathFirst", u"Please select the path."};
const LangText kConvertFail{"IDS_AVIConvertDlg_ConvertFail", u"Convertion failed."};
const LangText kConvertSucc{"IDS_AVIConvertDlg_ConvertSucc", u"Conversion successful."};
const LangText kConvertLeftOut{"IDS_AVIConvertDlg_ConvertLeftOut", u"Damaged parts left out: %s"};

// At 10 ms the library's percentage is read about 100 times a second while a conversion runs.
constexpr int kProgressPeriodMs = 10;

QString text(const LangText &t) { return korvex::lang::LangQString(t); }

QPushButton *button(QWidget *parent, int id, const LangText &t) {
    return korvex::controls::MakeCommandButton(parent, id, text(t));
}

QLineEdit *pathBox(QWidget *parent, int id) { return korvex::controls::MakePathBox(parent, id); }

QLabel *label(QWidget *parent, int id, const LangText &t) {
    return korvex::controls::MakeIdLabel(parent, id, text(t));
}

}  // namespace

// The context is created here, before any control, so Handle(), Release() and the checks in
// OnConvert always find one while the dialog lives.
CConvertDlg::CConvertDlg(CConvertOwner *owner, QWidget *parent)
    : QDialog(parent), m_pOwner(owner), m_pContext(std::make_unique<ConversionContext>()) {
    m_pContext->para = korvex::convert::DialogParameters();
    // The dialog and each control carry their numeric id as object name, the helpers receiving the
    // id the same way.
    setObjectName(QString::number(IDD_AVI_CONVERT));
    setWindowTitle(text(kTitle));
    korvex::controls::FillToolBackground(this);

    m_pSrcEdit = pathBox(this, IDC_CONVERT_RES_PATH);
    m_pTarEdit = pathBox(this, IDC_CONVERT_TAR_PATH);
    auto *browseRes = button(this, IDC_CONVERT_BROWSE_RES, kBrowse);
    auto *browseTar = button(this, IDC_CONVERT_BROWSE_TAR, kBrowse);
    m_pConvert = button(this, IDC_CONVERT_START, kConvert);
    auto *cancel = button(this, IDC_CONVERT_CANCEL, kCancel);
    m_pProgress = new CTextProgressCtrl(this, IDC_CONVERT_PROGRESS);
    // The range matches the percentage read from GetConvertPerc, and OnProgressTimer ends the run
    // exactly when that value is 100.
    m_pProgress->SetRange(0, 100);
    m_pProgress->SetPos(0);
    m_pProgress->setMinimumHeight(20);

    korvex::controls::LayOutConverterForm(this, {label(this, IDC_CONVERT_RES_LABEL, kResFile), m_pSrcEdit, browseRes},
                                          {label(this, IDC_CONVERT_TAR_LABEL, kTarFile), m_pTarEdit, browseTar},
                                          m_pProgress, m_pConvert, cancel);

    connect(browseRes, &QPushButton::clicked, this, &CConvertDlg::OnBrowseSource);
    connect(browseTar, &QPushButton::clicked, this, &CConvertDlg::OnBrowseTarget);
    connect(m_pConvert, &QPushButton::clicked, this, &CConvertDlg::OnConvert);
    connect(cancel, &QPushButton::clicked, this, &CConvertDlg::OnCancel);
}

// StopConversion acts only while converting. Release then drops any handle still held. Both read
// the context, so it is reset last.
CConvertDlg::~CConvertDlg() {
    StopConversion();
    Release();
    m_pContext.reset();
}

// A new binding is built on each call; with no owner it is built from a null module.
korvex::convert::CFormatConvertLibrary CConvertDlg::Library() const {
    // Looked up by name in the loaded library each time it is used.
    return korvex::convert::CFormatConvertLibrary(m_pOwner ? m_pOwner->FormatConvertModule() : nullptr);
}

int CConvertDlg::ProgressPos() const { return m_pProgress->GetPos(); }

void CConvertDlg::SetSourcePath(const QString &path) {
    m_strSrcPath = path;
    m_pSrcEdit->setText(path);
}

void CConvertDlg::SetTargetPath(const QString &path) {
    m_strTarPath = path;
    m_pTarEdit->setText(path);
}

// An empty path, as when the file dialog is cancelled, keeps the current source.
void CConvertDlg::OnBrowseSource() {
    const QString path = korvex::controls::AskOpenPath(this, {QStringLiteral("ALL File (*)"), QStringLiteral("Media File (*.mp4 *.264)")});
    if (!path.isEmpty()) SetSourcePath(path);
}

void CConvertDlg::OnBrowseTarget() {
    const QString path = korvex::controls::AskSavePath(this, QStringLiteral("AVI Movie Files (*.avi)"), QStringLiteral("avi"));
    if (!path.isEmpty()) SetTargetPath(path);
}

// The converting flag blocks a second start even before the button is disabled. Checks run in
// order: paths first, then context and owner, each ending with its own message and no state
// changed.
void CConvertDlg::OnConvert() {
    if (m_bConverting) return;
    // 1. Both paths.
    if (m_strSrcPath.isEmpty() || m_strTarPath.isEmpty()) {
        korvex::ShowMessageBox(this, text(kSelectPathFirst));
        return;
    }
    // 2. A context and an owner.
    if (!m_pContext || !m_pOwner) {
        korvex::ShowMessageBox(this, text(kConvertFail));
        return;
    }
    // 3. The bar at 0, timer 11, the converting flag.
    m_pProgress->SetPos(0);
    // The timer and flag are set before the start so that a failed start can undo both on one
    // path, leaving the dialog idle with the button still enabled.
    m_timers.Set(TIMER_CONVERT_PROGRESS, kProgressPeriodMs);
    m_bConverting = true;
    // 4.-6. Start, or report the failure.
    if (!StartConversion()) {
        m_timers.Kill(TIMER_CONVERT_PROGRESS);
        m_bConverting = false;
        korvex::ShowMessageBox(this, text(kConvertFail));
        return;
    }
    m_pConvert->setEnabled(false);
}

// Returns true only when every library call returns FMTCVT_OK. A handle left from an earlier run
// is reused instead of created again. A failed Create leaves the handle null, and a failure after
// it releases the handle through Release.
bool CConvertDlg::StartConversion() {
    const korvex::convert::CFormatConvertLibrary lib = Library();
    ConversionContext &ctx = *m_pContext;
    if (!ctx.hHandle && lib.Create(&ctx.hHandle) != FMTCVT_OK) {
        ctx.hHandle = nullptr;
        return false;
    }
    const std::string source = m_strSrcPath.toStdString(), target = m_strTarPath.toStdString();
    if (lib.Initial(ctx.hHandle, source.c_str(), target.c_str()) != FMTCVT_OK) {
        Release();
        return false;
    }
    // The record is rebuilt for every start, so SetPara always gets the same fixed values whatever
    // an earlier run did.
    ctx.para = korvex::convert::DialogParameters();
    if (lib.SetPara(ctx.hHandle, ctx.para.data()) != FMTCVT_OK || lib.Start(ctx.hHandle) != FMTCVT_OK) {
        Release();
        return false;
    }
    return true;
}

// Without a handle this does nothing. The handle is cleared only when the library's Release
// succeeds, so a failed release keeps it for the next Release, at the latest the destructor's.
void CConvertDlg::Release() {
    if (!m_pContext || !m_pContext->hHandle) return;
    if (Library().Release(m_pContext->hHandle) == FMTCVT_OK) m_pContext->hHandle = nullptr;
}

void CConvertDlg::timerEvent(QTimerEvent *event) {
    if (m_timers.IdOf(event) == TIMER_CONVERT_PROGRESS)
        OnProgressTimer();
    else
        QDialog::timerEvent(event);
}

// Example: a read of 57 with state running returns at once and the bar shows 57. A read of 100
// collects the left-out stretches, stops, releases and reports success. A read of 40 with state
// failed stops the same way, puts the bar back to 0 and reports failure. Both out-values start at
// 0 and running, so a getter that writes nothing keeps the poll going.
void CConvertDlg::OnProgressTimer() {
    if (!m_pContext || !m_pOwner) {
        m_timers.Kill(TIMER_CONVERT_PROGRESS);
        return;
    }
    const korvex::convert::CFormatConvertLibrary lib = Library();
    int32_t percent = 0;
    lib.GetConvertPerc(m_pContext->hHandle, &percent);
    m_pProgress->SetPos(percent);
    // A conversion that failed on the library's thread would otherwise keep the dialog
    // waiting for 100 for ever.
    int32_t state = FMTCVT_STATE_RUNNING;
    lib.GetState(m_pContext->hHandle, &state);
    if (percent != 100 && state != FMTCVT_STATE_FAILED) return;
    // What the AVI leaves out of the recording (damage skipped): named under the success text.
    std::vector<korvex::controls::LeftOutStretch> leftOut;
    // The stretches are read only on success and before Stop and Release, while the handle still
    // exists; each is tagged with the source's file name without its folder.
    if (percent == 100 && m_pContext->hHandle)
        for (const FMTCVT_LEFT_OUT &s : lib.LeftOut(m_pContext->hHandle))
            leftOut.push_back({QFileInfo(m_strSrcPath).fileName(), s.fromByte, s.toByte, s.firstFrame, s.frameCount});
    // Stop comes before Release, the same order StopConversion uses.
    if (m_pContext->hHandle) lib.Stop(m_pContext->hHandle);
    Release();
    m_timers.Kill(TIMER_CONVERT_PROGRESS);
    m_bConverting = false;
    if (percent == 100) {
        QString message = text(kConvertSucc);
        if (!leftOut.empty())
            message += QLatin1Char('\n') + korvex::controls::LeftOutLine(text(kConvertLeftOut), leftOut);
        korvex::ShowMessageBox(this, message);
    } else {
        m_pProgress->SetPos(0);
        korvex::ShowMessageBox(this, text(kConvertFail));
    }
    m_pConvert->setEnabled(true);
}

// Outside a conversion this does nothing. Otherwise it stops and releases the handle and puts the
// button, bar, timer and flag back to idle, showing no message.
void CConvertDlg::StopConversion() {
    if (!m_bConverting) return;
    if (m_pContext && m_pContext->hHandle) Library().Stop(m_pContext->hHandle);
    Release();
    m_pConvert->setEnabled(true);
    m_pProgress->SetPos(0);
    m_timers.Kill(TIMER_CONVERT_PROGRESS);
    m_bConverting = false;
}

// Cancel has two roles: while converting it only stops the run, and only when idle does it close
// the dialog through QDialog::reject.
void CConvertDlg::OnCancel() {
    if (m_bConverting) {
        StopConversion();  // the dialog stays open
        return;
    }
    QDialog::reject();
}

// Esc and the window's close button act as Cancel.
void CConvertDlg::reject() { OnCancel(); }
