#pragma once
// The WAV to G.722 converter dialog: a source WAV file and a target G.722 file, Convert, a
// progress bar, Cancel. The conversion runs on a worker thread; window timer 20121221 moves the
// bar every 100 ms and shows the result when the worker is done. Cancel (or closing the
// dialog) stops a running conversion between two blocks and waits for the worker.
#include <QDialog>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>

#include "CWindowTimers.h"
#include "WavToG722.h"

class CTextProgressCtrl;
class QLineEdit;
class QPushButton;

class CWAV2G722Dlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        IDC_RES_FILE_LABEL = 1001,
        IDC_TAR_FILE_LABEL = 1002,
        IDC_EDIT_RES_FILE = 1174,
        IDC_EDIT_TAR_FILE = 1175,
        IDC_BTN_BROWSE_RES = 1176,
        IDC_BTN_BROWSE_TAR = 1177,
        IDC_BTN_CONVERT = 1178,
        IDC_PROGRESS = 1179,
        IDC_BTN_CANCEL = 1185,
    };
    enum { IDD = 310 };
    static constexpr unsigned kProgressTimer = 20121221;
    static constexpr int kProgressPeriodMs = 100;

    // `owner` is the main window; without one Convert only reports failure.
    explicit CWAV2G722Dlg(QWidget *owner);
    ~CWAV2G722Dlg() override;

    // The paths as the Browse buttons set them (and show them in 1174 and 1175).
    void SetSourcePath(const QString &path);
    void SetTargetPath(const QString &path);
    QString SourcePath() const { return m_strSrcPath; }
    QString TargetPath() const { return m_strTarPath; }

    void OnBrowseSource();
    void OnBrowseTarget();
    void OnConvert();
    void OnCancel();

    bool IsConverting() const { return m_worker.joinable(); }
    int ProgressValue() const { return m_nProgress; }
    // The last finished conversion (the temporary file it used, the blocks it read).
    const korvex::wav2g722::ConversionReport &LastReport() const { return m_report; }

    void reject() override;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void OnProgressTimer();
    void StopWorker();

    QWidget *m_pOwner;
    CTextProgressCtrl *m_pProgress = nullptr;
    QLineEdit *m_pSrcEdit = nullptr;
    QLineEdit *m_pTarEdit = nullptr;
    QPushButton *m_pConvert = nullptr;
    QString m_strSrcPath, m_strTarPath;
    int m_nProgress = 0;       // what the bar shows, 0..100
    bool m_bResult = false;    // the last conversion succeeded
    korvex::CWindowTimers m_timers{this};

    // One run of the worker: it owns `m_report` until it sets `m_bFinished`.
    std::unique_ptr<korvex::wav2g722::CConversionProgress> m_pRun;
    std::thread m_worker;
    std::atomic<bool> m_bFinished{false};
    korvex::wav2g722::ConversionReport m_report;
};
