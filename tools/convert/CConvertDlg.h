#pragma once
// The AVI conversion dialog: a source recording and a target AVI file, Convert, a progress bar,
// Cancel. libFormatConvert converts on its own thread; window timer 11 reads its percentage
// every 10 ms until it reaches 100 (or the library reports that the conversion failed); a
// conversion that skipped damage says so in a second line under its success text. Cancel stops
// a running conversion, which removes the partial target (the library waits for it at most
// 1000 ms: one held up by a disk that does not answer ends on its own and removes it then, and
// the window is free meanwhile); otherwise it closes the dialog.
#include <QDialog>
#include <QString>
#include <array>
#include <memory>

#include "CFormatConvertLibrary.h"
#include "CWindowTimers.h"

class CConvertOwner;
class CTextProgressCtrl;
class QLineEdit;
class QPushButton;

class CConvertDlg : public QDialog {
    Q_OBJECT
public:
    // `owner`: the main window, which holds libFormatConvert; `parent` its widget.
    CConvertDlg(CConvertOwner *owner, QWidget *parent);
    ~CConvertDlg() override;

    void SetSourcePath(const QString &path);
    void SetTargetPath(const QString &path);
    QString SourcePath() const { return m_strSrcPath; }
    QString TargetPath() const { return m_strTarPath; }

    void OnBrowseSource();
    void OnBrowseTarget();
    void OnConvert();
    void OnCancel();

    bool IsConverting() const { return m_bConverting; }
    // The library's handle in the conversion context (null when none is held).
    FMTCVT_HANDLE Handle() const { return m_pContext ? m_pContext->hHandle : nullptr; }
    int ProgressPos() const;

    void reject() override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // The parameter record and the library's handle, created with the dialog.
    struct ConversionContext {
        std::array<int32_t, FMTCVT_PARA_COUNT> para{};
        FMTCVT_HANDLE hHandle = nullptr;
    };

    korvex::convert::CFormatConvertLibrary Library() const;
    bool StartConversion();
    void Release();
    void StopConversion();
    void OnProgressTimer();

    CConvertOwner *m_pOwner;
    std::unique_ptr<ConversionContext> m_pContext;
    CTextProgressCtrl *m_pProgress = nullptr;
    QLineEdit *m_pSrcEdit = nullptr;
    QLineEdit *m_pTarEdit = nullptr;
    QPushButton *m_pConvert = nullptr;
    QString m_strSrcPath, m_strTarPath;
    bool m_bConverting = false;
    korvex::CWindowTimers m_timers{this};
};
