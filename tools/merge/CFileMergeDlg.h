#pragma once
// The merge dialog: a list of up to 1000 recordings, each measured when it is added, an output
// path, OK to merge them through libFileEdit on a worker thread (with the percentage the
// library reports), Cancel to stop a merge (the library stops within 100 ms and removes the
// partial output) or, when idle, to close. A merge that left damaged stretches out says so in
// a second line under "Merging successful.".
//
// Threads: the worker runs the library's merge and posts its end to the window; Cancel waits
// for it at most kWorkerWaitMs. A worker held up longer (a disk that does not answer) is let go:
// it keeps the library's handle and its MergeRun, never touches the window again, and gives
// the handle back when the library returns (which removes the partial output then).
#include <QDialog>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CFileEditLibrary.h"
#include "CWindowTimers.h"

class CFileMergeOwner;
class CReportCtrl;
class CTarnCtrl;
class CTextProgressCtrl;
class QLineEdit;
class QPushButton;

class CFileMergeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxFiles = 1000;
    // How long Cancel and a new merge wait for the previous worker.
    static constexpr int kWorkerWaitMs = 1000;

    CFileMergeDlg(CFileMergeOwner *owner, QWidget *parent);
    ~CFileMergeDlg() override;

    // Add File after the file dialog: measures `path` and lists it (or says why not).
    void AddFile(const QString &path);
    void OnAddFile();
    void OnDeleteFile();
    void OnBrowse();
    void SetOutputPath(const QString &path);
    void OnOK();
    void OnCancel();

    int FileCount() const { return static_cast<int>(m_files.size()); }
    QString FilePath(int index) const { return m_files.at(index).strPath; }
    std::uint32_t FileSeconds(int index) const { return m_files.at(index).nSeconds; }
    QString OutputPath() const { return m_strOutputPath; }
    bool IsMerging() const { return m_bMerging.load(); }
    bool HoldsHandle() const { return m_pEditHandle && m_pEditHandle->hHandle; }

    void reject() override;

signals:
    // The worker has ended and its result is shown (tests wait for it).
    void mergeEnded(bool succeeded);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct ListedFile {
        QString strPath;
        std::uint32_t nSeconds = 0;
    };
    // The library's handle and the engine that measures added files (made on first use).
    struct CFileEditHandle {
        FILE_EDIT_HANDLE hHandle = nullptr;
        std::unique_ptr<CTarnCtrl> pMeasure;
        CFileEditHandle();
        ~CFileEditHandle();
    };
    // One merge on the worker thread, shared by the window and the worker.
    struct MergeRun {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;       // guarded by m: the library call has returned
        bool abandoned = false;  // guarded by m: the window let the worker go (see above)
    };

    korvex::merge::CFileEditLibrary Library() const;
    bool Measure(const QString &path, std::uint32_t &seconds);
    bool StartWorker();
    void OnWorkerEnded(std::uint64_t serial, bool succeeded, const std::vector<FILE_EDIT_LEFT_OUT> &leftOut);
    // The second line of the result: the stretches the merge left out.
    QString LeftOutText(const std::vector<FILE_EDIT_LEFT_OUT> &leftOut) const;
    // Cancel's stop: asks the library to stop, waits for the worker at most kWorkerWaitMs,
    // forgets it (and, when it did not end in time, the handle it keeps).
    void StopWorker();
    void DestroyHandle();

    CFileMergeOwner *m_pOwner;
    std::unique_ptr<CFileEditHandle> m_pEditHandle;
    std::vector<ListedFile> m_files;
    QString m_strOutputPath;
    CReportCtrl *m_pList = nullptr;
    QLineEdit *m_pOutputEdit = nullptr;
    QPushButton *m_pOK = nullptr;
    CTextProgressCtrl *m_pProgress = nullptr;
    korvex::CWindowTimers m_timers{this};

    std::thread m_worker;                 // written by the user-interface thread only
    std::vector<ListedFile> m_merged;     // the list as the running (or last) merge took it
    std::shared_ptr<MergeRun> m_pRun;     // the run of m_worker
    std::uint64_t m_nRunSerial = 0;       // the current run; a stopped run's end is ignored
    std::atomic<bool> m_bMerging{false};  // set while a merge runs
};
