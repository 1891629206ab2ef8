/*
 * Lets the user list recordings, measure each one's length, pick an output file and merge them
 * through the loaded file-edit library. OnOK checks the list, the output path and free space,
 * fills the library's merge list and hands the merge to a worker thread, while a 100 ms timer
 * polls the library for the progress bar. The worker posts its end back to the window thread,
 * tagged with a run serial, and OnWorkerEnded reports it. Cancel, Esc, close and the destructor go
 * through StopWorker, which waits a bounded time and otherwise lets the worker go, leaving the
 * library handle for it to destroy.
 */
#include "CFileMergeDlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "CFileMergeOwner.h"
#include "CLanguageParser.h"
#include "QtPackResources.h"
#include "ToolDialogWidgets.h"
#include "CReportCtrl.h"
#include "CTarnCtrl.h"
#include "CTextProgressCtrl.h"
#include "CommandIds.h"
#include "MessageBox.h"
#include "korvex/FreeSpace.h"

using namespace korvex::cmd;

namespace {

const LangText kTitle{"IDS_Global_Merge", u"Merge"};
const LangText kAddFile{"IDS_FileMergeDlg_AddFile", u"Add File"};
const LangText kDelFile{"IDS_FileMergeDlg_DelFile", u"Delete File"};
const LangText kBrowse{"IDS_Global_Browse", u"Browse"};
const LangText kOK{"IDS_Global_OK", u"OK"};
const LangText kCancel{"IDS_Global_Cancel", u"Cancel"};
const LangText kOutputSetting{"IDS_FileMergeDlg_OutputSetting", u"Output Setting"};
const LangText kTarFile{"IDS_AVIConvertDlg_TarFile", u"Tar File:"};
const LangText kFileName{"IDS_FileMergeDlg_FileName2", u"File Name"};
const LangText kFileTime{"IDS_FileMergeDlg_FileTimeLen", u"File Time(S)"};
const LangText kMaxFileCount{"IDS_FileMergeDlg_MaxMergeFileCount", u"Maximum file number reached."};
const LangText kCannotAdd{"IDS_FileMergeDlg_UnsupportTypeToAdd", u"Unknown file. Cannot add it."};
const LangText kMinFiles{"IDS_FileMergeDlg_MinMergeFileCount", u"At least two files should be added."};
const LangText kPathEmpty{"IDS_FileMergeDlg_SavePathEmpty", u"The saving path can not be empty."};
const LangText kDiskNotEnough{"IDS_Global_DiskNotEnough", u"Not enough disk space."};
const LangText kCannotMerge{"IDS_FileMergeDlg_CannotMerge", u" can not be merged!"};
const LangText kThreadFail{"IDS_FileMergeDlg_CreateThreadFail", u"Failed to create merged thread."};
const LangText kMergeSucc{"IDS_FileMergeDlg_MergeSucc", u"Merging successful."};
const LangText kMergeFail{"IDS_FileMergeDlg_MergeFail", u"Merge failed. "};
const LangText kMergeLeftOut{"IDS_FileMergeDlg_MergeLeftOut", u"Damaged parts left out: %s"};

// Period of the progress timer that polls the library while a merge runs.
constexpr int kProgressPeriodMs = 100;

QString text(const LangText &t) { return korvex::lang::LangQString(t); }

QPushButton *button(QWidget *parent, int id, const LangText &t) {
    return korvex::controls::MakeCommandButton(parent, id, text(t));
}

QLabel *label(QWidget *parent, int id, const LangText &t) {
    return korvex::controls::MakeIdLabel(parent, id, text(t));
}

}  // namespace

CFileMergeDlg::CFileEditHandle::CFileEditHandle() = default;
CFileMergeDlg::CFileEditHandle::~CFileEditHandle() = default;

// The handle holder exists from construction on; Measure and OnOK refuse to work when it is null.
CFileMergeDlg::CFileMergeDlg(CFileMergeOwner *owner, QWidget *parent)
    : QDialog(parent), m_pOwner(owner), m_pEditHandle(std::make_unique<CFileEditHandle>()) {
    setObjectName(QString::number(IDD_FILE_MERGE));
    setWindowTitle(text(kTitle));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    auto *grid = new QGridLayout(this);
    auto *add = button(this, IDC_MERGE_ADD_FILE, kAddFile);
    auto *del = button(this, IDC_MERGE_DEL_FILE, kDelFile);
    auto *unused = button(this, IDC_MERGE_UNUSED, kOK);
    unused->hide();
    unused->setEnabled(false);
    m_pList = new CReportCtrl(this, IDC_MERGE_FILE_LIST);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setShowGrid(true);
    m_pList->verticalHeader()->hide();
    m_pList->setMinimumSize(520, 240);
    // With the 520-pixel minimum the name column gets 416 pixels and the time column 104.
    const int width = m_pList->minimumWidth();
    m_pList->InsertColumn(0, text(kFileName), width * 4 / 5);
    m_pList->InsertColumn(1, text(kFileTime), width / 5);
    m_pOutputEdit = new QLineEdit(this);
    m_pOutputEdit->setObjectName(QString::number(IDC_MERGE_OUTPUT_PATH));
    m_pOutputEdit->setReadOnly(true);
    auto *browse = button(this, IDC_MERGE_BROWSE, kBrowse);
    m_pOK = button(this, IDC_MERGE_OK, kOK);
    auto *cancel = button(this, IDC_MERGE_CANCEL, kCancel);
    m_pProgress = new CTextProgressCtrl(this, IDC_MERGE_PROGRESS);
    m_pProgress->SetRange(0, 100);
    m_pProgress->setMinimumHeight(20);

    auto *top = new QHBoxLayout;
    top->addWidget(add);
    top->addWidget(del);
    top->addWidget(unused);
    top->addStretch();
    grid->addLayout(top, 0, 0, 1, 3);
    grid->addWidget(m_pList, 1, 0, 1, 3);
    grid->addWidget(label(this, IDC_MERGE_OUTPUT_SETTING, kOutputSetting), 2, 0, 1, 3);
    grid->addWidget(label(this, IDC_MERGE_TAR_FILE, kTarFile), 3, 0);
    grid->addWidget(m_pOutputEdit, 3, 1);
    grid->addWidget(browse, 3, 2);
    grid->addWidget(m_pProgress, 4, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pOK);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 5, 0, 1, 3);

    connect(add, &QPushButton::clicked, this, &CFileMergeDlg::OnAddFile);
    connect(del, &QPushButton::clicked, this, &CFileMergeDlg::OnDeleteFile);
    connect(browse, &QPushButton::clicked, this, &CFileMergeDlg::OnBrowse);
    connect(m_pOK, &QPushButton::clicked, this, &CFileMergeDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CFileMergeDlg::OnCancel);
}

// Stopping the worker comes first: when it has to be let go it takes the handle with it and
// hHandle is cleared, so DestroyHandle does not free the same handle here too.
CFileMergeDlg::~CFileMergeDlg() {
    StopWorker();
    DestroyHandle();
    m_pEditHandle.reset();
}

korvex::merge::CFileEditLibrary CFileMergeDlg::Library() const {
    // Looked up by name in the loaded library each time it is used.
    return korvex::merge::CFileEditLibrary(m_pOwner ? m_pOwner->FileEditModule() : nullptr);
}

// ---- the list ----------------------------------------------------------------------------------

void CFileMergeDlg::OnAddFile() {
    // Checked before the file dialog opens so the user does not pick a file that would be refused;
    // AddFile checks again.
    if (FileCount() >= kMaxFiles) {
        korvex::ShowMessageBox(this, text(kMaxFileCount));
        return;
    }
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Media File (*.mp4 *.264)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    AddFile(dialog.selectedFiles().first());
}

void CFileMergeDlg::AddFile(const QString &path) {
    if (FileCount() >= kMaxFiles) {
        korvex::ShowMessageBox(this, text(kMaxFileCount));
        return;
    }
    std::uint32_t seconds = 0;
    // A file the playback library cannot open is refused; the same path may be added more than
    // once, as nothing compares paths.
    if (!Measure(path, seconds)) {
        korvex::ShowMessageBox(this, text(kCannotAdd));
        return;
    }
    // m_files and the list rows are appended together, so a list row and its m_files element share
    // an index, which OnDeleteFile depends on.
    m_files.push_back({path, seconds});
    m_pList->InsertRow(m_pList->GetRowCount(), {path, QString::number(seconds)});
}

// The length through the playback library's probe and index, on a port that is given back.
bool CFileMergeDlg::Measure(const QString &path, std::uint32_t &seconds) {
    // seconds is written only after the file opens; a failed close still returns false, so that
    // file is not added.
    if (!m_pEditHandle) return false;
    if (!m_pEditHandle->pMeasure) m_pEditHandle->pMeasure = std::make_unique<CTarnCtrl>();
    CTarnCtrl &engine = *m_pEditHandle->pMeasure;
    bool ok = engine.GetPort() && engine.OpenFile(path.toStdWString());
    if (ok) {
        seconds = engine.GetFileTime();
        ok = engine.CloseFile();
    }
    // Stopping and freeing the port: the engine goes, a new one comes for the next file.
    m_pEditHandle->pMeasure.reset();
    return ok;
}

void CFileMergeDlg::OnDeleteFile() {
    // With whole-row selection one row yields an item per column; the smallest row number among
    // them is the row to remove.
    const QList<QTableWidgetItem *> selected = m_pList->selectedItems();
    if (selected.isEmpty()) return;
    int row = m_pList->GetRowCount();
    for (const QTableWidgetItem *item : selected) row = std::min(row, item->row());
    // A row beyond m_files is left alone, keeping the list and m_files in step.
    if (row < 0 || row >= FileCount()) return;
    m_pList->DeleteRow(row);
    m_files.erase(m_files.begin() + row);
}

void CFileMergeDlg::OnBrowse() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);  // asks before replacing an existing file
    dialog.setNameFilter(QStringLiteral("Movie Files (*.mp4)"));
    dialog.setDefaultSuffix(QStringLiteral("mp4"));
    // Prefills the name box with the filter pattern; the default suffix adds .mp4 to a name typed
    // without one.
    dialog.selectFile(QStringLiteral("*.mp4"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SetOutputPath(dialog.selectedFiles().first());
}

void CFileMergeDlg::SetOutputPath(const QString &path) {
    m_strOutputPath = path;
    m_pOutputEdit->setText(path);
}

// ---- the merge ---------------------------------------------------------------------------------

void CFileMergeDlg::OnOK() {
    // A second OK while a merge runs does nothing.
    if (m_bMerging.load()) return;
    // 1. Two files at least.
    if (FileCount() < 2) {
        korvex::ShowMessageBox(this, text(kMinFiles));
        return;
    }
    // 2. An output path.
    if (m_strOutputPath.isEmpty()) {
        korvex::ShowMessageBox(this, text(kPathEmpty));
        return;
    }
    // 3. Room for all of the files (their whole sizes, however large).
    std::uint64_t total = 0;
    for (const ListedFile &f : m_files) {
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(f.strPath.toStdString(), ec);
        if (!ec) total += size;
    }
    if (total > korvex::FreeDiskBytes(m_strOutputPath.toStdString())) {
        korvex::ShowMessageBox(this, text(kDiskNotEnough));
        return;
    }
    // 4., 5. The library's handle.
    const korvex::merge::CFileEditLibrary lib = Library();
    // Without an owner, a handle holder or all seven library functions, OK ends here without any
    // message.
    if (!m_pOwner || !m_pEditHandle || !lib.IsComplete()) return;
    // A handle left from an earlier attempt that stopped at step 6 is reused, and ClearMergeList
    // then empties its old list.
    if (!m_pEditHandle->hHandle) m_pEditHandle->hHandle = lib.CreateHandle();
    if (!m_pEditHandle->hHandle) return;
    // 6. The list, in order; the first file missing or refused stops it.
    lib.ClearMergeList(m_pEditHandle->hHandle);
    for (const ListedFile &f : m_files) {
        const std::string path = f.strPath.toStdString();
        std::error_code ec;
        if (!std::filesystem::exists(path, ec) ||
            lib.AddToMergeList(m_pEditHandle->hHandle, path.c_str(), f.nSeconds * 1000) != 0) {
            korvex::ShowMessageBox(this, f.strPath + QStringLiteral(" ") + text(kCannotMerge));
            return;
        }
    }
    // 7. The worker.
    if (!StartWorker()) {
        korvex::ShowMessageBox(this, text(kThreadFail));
        return;
    }
    // 8.
    m_pOK->setEnabled(false);
}

// What the worker uses (library pointers, handle, output path, run record) is copied into the
// lambda, so the thread reads no dialog member and reaches the dialog only through the posted
// OnWorkerEnded.
bool CFileMergeDlg::StartWorker() {
    StopWorker();  // an earlier worker, when one is still known
    auto run = std::make_shared<MergeRun>();
    // Each run gets a new serial; OnWorkerEnded ignores an end whose serial is no longer current.
    const std::uint64_t serial = ++m_nRunSerial;
    const korvex::merge::CFileEditLibrary lib = Library();
    const FILE_EDIT_HANDLE handle = m_pEditHandle->hHandle;
    const std::string output = m_strOutputPath.toStdString();
    // Set before the thread starts and cleared again if creating the thread throws.
    m_bMerging = true;
    m_pProgress->SetPos(0);
    try {
        m_worker = std::thread([this, run, serial, lib, handle, output] {
            // An empty output path counts as a failure without calling the library.
            const bool succeeded = !output.empty() && lib.MergeFileInList(handle, output.c_str()) == FILE_EDIT_OK;
            std::vector<FILE_EDIT_LEFT_OUT> leftOut;
            if (succeeded) leftOut = lib.LeftOut(handle);
            std::lock_guard<std::mutex> lock(run->m);
            run->done = true;
            run->cv.notify_all();
            // StopWorker sets abandoned under this same mutex once its wait times out, so only one
            // side frees the handle: the worker here, or the window through DestroyHandle after it
            // has joined.
            if (run->abandoned) {
                // The window let go of this worker and of the handle: given back here.
                lib.DestroyHandle(handle);
                return;
            }
            // What follows touches the window: on its thread. Posted under the lock, so that a
            // window that lets the worker go (and may then close) is never posted to after.
            QMetaObject::invokeMethod(
                this, [this, serial, succeeded, leftOut] { OnWorkerEnded(serial, succeeded, leftOut); },
                Qt::QueuedConnection);
        });
    } catch (const std::system_error &) {
        m_bMerging = false;
        return false;
    }
    // m_merged keeps the list as it was merged, so left-out stretches name the right files even if
    // the list is edited during the merge.
    m_pRun = run;
    m_merged = m_files;
    m_timers.Set(TIMER_MERGE_PROGRESS, kProgressPeriodMs);
    return true;
}

void CFileMergeDlg::OnWorkerEnded(std::uint64_t serial, bool succeeded, const std::vector<FILE_EDIT_LEFT_OUT> &leftOut) {
    // StopWorker raises the serial and leaves no joinable worker, so a stale end that arrives
    // afterwards is dropped here.
    if (serial != m_nRunSerial || !m_worker.joinable()) return;  // stopped by Cancel
    m_worker.join();
    m_pRun.reset();
    m_timers.Kill(TIMER_MERGE_PROGRESS);
    // The bar is set to 100 on success and reset to 0 on failure, whatever the last poll showed.
    m_pProgress->SetPos(succeeded ? 100 : 0);
    m_pOK->setEnabled(true);
    // The handle is given back after every merge; the next OK creates a new one.
    DestroyHandle();
    m_bMerging = false;
    QString message = text(succeeded ? kMergeSucc : kMergeFail);
    if (succeeded && !leftOut.empty()) message += QStringLiteral("\n") + LeftOutText(leftOut);
    korvex::ShowMessageBox(this, message);
    emit mergeEnded(succeeded);
}

QString CFileMergeDlg::LeftOutText(const std::vector<FILE_EDIT_LEFT_OUT> &leftOut) const {
    std::vector<korvex::controls::LeftOutStretch> stretches;
    for (const FILE_EDIT_LEFT_OUT &s : leftOut) {
        // fileIndex counts into the files as merged, so index 1 names the second merged file; an
        // index past their end is shown as "?".
        const QString name =
            s.fileIndex < m_merged.size() ? QFileInfo(m_merged[s.fileIndex].strPath).fileName() : QStringLiteral("?");
        stretches.push_back({name, s.fromByte, s.toByte, s.firstFrame, s.frameCount});
    }
    return korvex::controls::LeftOutLine(text(kMergeLeftOut), stretches);
}

void CFileMergeDlg::timerEvent(QTimerEvent *event) {
    // Other timer ids go to the base class.
    if (m_timers.IdOf(event) != TIMER_MERGE_PROGRESS) {
        QDialog::timerEvent(event);
        return;
    }
    int32_t percent = 0;
    // The bar moves only when the library reports success (0); otherwise it keeps its last
    // position.
    if (m_pEditHandle && m_pEditHandle->hHandle && Library().GetMergeProgress(m_pEditHandle->hHandle, &percent) == 0)
        m_pProgress->SetPos(percent);
}

void CFileMergeDlg::StopWorker() {
    // Nothing to do when no worker thread is held.
    if (!m_worker.joinable()) return;
    if (m_pEditHandle && m_pEditHandle->hHandle) Library().CancelMerge(m_pEditHandle->hHandle);
    // The library stops within 100 ms of the request; a worker held up past the bound (a disk
    // that does not answer) is let go rather than waited for, and no thread is ever killed.
    bool ended;
    {
        std::unique_lock<std::mutex> lock(m_pRun->m);
        // The predicate is checked first, so a worker that has already finished returns true at
        // once without waiting.
        ended = m_pRun->cv.wait_for(lock, std::chrono::milliseconds(kWorkerWaitMs), [&] { return m_pRun->done; });
        if (!ended) m_pRun->abandoned = true;
    }
    if (ended) {
        m_worker.join();
    } else {
        // The detached thread keeps its own reference to the run record, so resetting m_pRun below
        // leaves its mutex alive.
        m_worker.detach();
        if (m_pEditHandle) m_pEditHandle->hHandle = nullptr;  // the worker gives it back
    }
    m_pRun.reset();
    ++m_nRunSerial;  // its posted end is ignored
    m_timers.Kill(TIMER_MERGE_PROGRESS);
}

// hHandle is cleared only when the library returns 0; on any other return it is kept and tried
// again by the next call.
void CFileMergeDlg::DestroyHandle() {
    if (!m_pEditHandle || !m_pEditHandle->hHandle) return;
    if (Library().DestroyHandle(m_pEditHandle->hHandle) == 0) m_pEditHandle->hHandle = nullptr;
}

void CFileMergeDlg::OnCancel() {
    // During a merge, Cancel stops it, frees the handle and resets the bar and OK, leaving the
    // dialog open; otherwise it closes the dialog as a rejection.
    if (m_bMerging.load()) {
        StopWorker();
        DestroyHandle();
        m_pOK->setEnabled(true);
        m_pProgress->SetPos(0);
        m_bMerging = false;
        return;  // the dialog stays open
    }
    QDialog::reject();
}

// Esc and the window's close button act as Cancel.
void CFileMergeDlg::reject() { OnCancel(); }
