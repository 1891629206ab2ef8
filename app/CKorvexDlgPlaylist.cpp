// The main window's playlist and recent files: how files enter the list (Open File, the add
// button, drops on the picture and on the list, the command line, the recent-file items) and
// leave it (delete, clear), double clicks, the play-mode commands and the File menu's recent
// files. The list itself is a CPlaylist shown entry for entry in the CIHListBox; files are
// checked by the playback library a few at a time (CPlaylistFeeder) so the window never waits
// for a folder's worth of them.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>

#include "CKorvexDlg.h"
#include "CMyStatic.h"
#include "CPlaylistFeeder.h"
#include "CTarnCtrl.h"
#include "MenuResources.h"
#include "MessageBox.h"
#include "QtPackResources.h"
#include "VideoSurfaceWidget.h"
#include "korvex/DebugOutput.h"

using namespace korvex::cmd;

namespace {

constexpr int kItemHeight = 20;
// The widest a recent-file item grows; longer paths lose their middle part.
constexpr int kRecentItemMaxWidth = 520;

QString OverflowText() {
    return korvex::lang::LangQString("IDS_MainWnd_PlaylistOvewflow", u"The File Number is the Largest in Playlist!");
}

// What the list shows for an entry: the part of the path after its last separator, or the
// whole path when it has none.
QString EntryName(const QString &path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

// The list box's row for a new last entry: its name, 20 pixels high, the full path as its tip.
void AppendListItem(CIHListBox &list, const std::wstring &path) {
    const QString full = QString::fromStdWString(path);
    auto *item = new QListWidgetItem(EntryName(full));
    item->setToolTip(full);
    item->setSizeHint(QSize(list.fontMetrics().horizontalAdvance(item->text()) + 8, kItemHeight));
    list.addItem(item);
}

// The sub-menu of `menu`'s tree that holds command `id` as its own item.
QMenu *MenuHolding(QMenu *menu, int id) {
    if (!menu) return nullptr;
    for (QAction *action : menu->actions()) {
        if (QMenu *sub = action->menu()) {
            if (QMenu *found = MenuHolding(sub, id)) return found;
        } else if (korvex::menus::CommandId(action) == id) {
            return menu;
        }
    }
    return nullptr;
}

}  // namespace

void CKorvexDlg::SetUpPlaylist() {
    m_pPlaylistBox = ControlAs<CIHListBox>(IDC_PLAYLIST);
    m_pPlaylistBox->SetOwner(this);
    connect(m_pPlaylistBox, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { OpenPlaylistEntry(m_pPlaylistBox->row(item)); });
    // The add button and drops on the list stop silently once the list is full.
    m_pFeeder = new CPlaylistFeeder(
        [this](const QString &path) { return IsNativeFile(path); },
        [this](const QString &path) {
            if (m_playlist.Full()) return false;
            AddToPlayListBox(path.toStdWString());
            return true;
        },
        this);
    // Files dropped anywhere on the window arrive here unless the list takes them itself.
    setAcceptDrops(true);
}

bool CKorvexDlg::HandlePlaylistKey(int key) {
    if (key == Qt::Key_Delete) OnCommand(IDC_BTN_PLAYLIST_DELETE);
    else OpenSelectedEntry();
    return true;
}

// ---- Entering the list -----------------------------------------------------------------------

bool CKorvexDlg::AddToPlayList(const std::wstring &path) {
    switch (m_playlist.Add(path)) {
    case korvex::CPlaylist::AddResult::Added: return true;
    case korvex::CPlaylist::AddResult::Duplicate: return false;
    case korvex::CPlaylist::AddResult::Full: korvex::ShowMessageBox(this, OverflowText()); return false;
    }
    return false;
}

void CKorvexDlg::AddToPlayListBox(const std::wstring &path) {
    if (AddToPlayList(path)) AppendListItem(*m_pPlaylistBox, path);
}

bool CKorvexDlg::PlaylistAdmitsOpen(const std::wstring &path) {
    m_bPlayListRefused = false;
    if (m_playlist.Admits(path)) return true;
    korvex::ShowMessageBox(this, OverflowText());
    m_bPlayListRefused = true;
    return false;
}

bool CKorvexDlg::OpenAndList(const std::wstring &path) {
    m_strFilePath = path;
    if (!OpenPlayFile() || m_bPlayListRefused) return false;
    if (AddToPlayList(path)) {
        AppendListItem(*m_pPlaylistBox, path);
        m_playlist.SetCurrentIndex(m_playlist.Count() - 1);
    } else {
        m_playlist.SetCurrentIndex(m_playlist.FoundIndex());
    }
    SelectCurrentEntry();
    korvex::debugOutputF("CKorvexDlg::OpenAndList() nCurPlayIndex=%d, status=%s", m_playlist.CurrentIndex(),
                         m_pFileName->GetText().toUtf8().constData());
    return true;
}

bool CKorvexDlg::OpenPlaylistEntry(int index) {
    if (index < 0 || index >= m_playlist.Count()) return false;
    m_playlist.SetCurrentIndex(index);
    m_strFilePath = m_playlist.Entry(index);
    SelectCurrentEntry();
    if (!OpenPlayFile()) return false;
    korvex::debugOutputF("CKorvexDlg::OpenPlaylistEntry() nCurPlayIndex=%d, status=%s", index,
                         m_pFileName->GetText().toUtf8().constData());
    return true;
}

bool CKorvexDlg::OpenSelectedEntry() {
    bool tried = false;
    for (int i = 0; i < m_pPlaylistBox->count(); ++i) {
        if (!m_pPlaylistBox->item(i)->isSelected() || m_playlist.Entry(i).empty()) continue;
        tried = true;
        OpenPlaylistEntry(i);
    }
    return tried;
}

void CKorvexDlg::SelectCurrentEntry() {
    const int index = m_playlist.CurrentIndex();
    if (index >= 0 && index < m_pPlaylistBox->count()) m_pPlaylistBox->setCurrentRow(index);
}

void CKorvexDlg::FeedPlaylist(const QStringList &paths) { m_pFeeder->Feed(paths); }

void CKorvexDlg::OnOpenFile() {
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Media File (*.mp4 *.264)"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    OpenAndList(dialog.selectedFiles().first().toStdWString());
}

void CKorvexDlg::OnPlaylistAdd() {
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters({QStringLiteral("ALL File (*)"), QStringLiteral("Media File (*.mp4 *.264)"),
                           QStringLiteral("DX File (*.rm *.rmvb *.avi *.wmv *.asf)")});
    if (dialog.exec() != QDialog::Accepted) return;
    FeedPlaylist(dialog.selectedFiles());
}

void CKorvexDlg::OpenFromCommandLine(const QString &path) { OpenFromCommandLine(QStringList{path}); }

void CKorvexDlg::OpenFromCommandLine(const QStringList &paths) {
    bool first = true;
    for (const QString &path : paths) {
        if (path.isEmpty()) continue;
        const std::wstring absolute = QFileInfo(path).absoluteFilePath().toStdWString();
        if (first) {
            // The first plays, as Open File would play it (a missing file says "Play failed.").
            first = false;
            OpenAndList(absolute);
            continue;
        }
        // The others were chosen as the first was: they join the list without the library's
        // check, in their order, as long as there is room.
        if (!QFileInfo(path).isFile()) continue;
        if (m_playlist.Full() && m_playlist.IndexOf(absolute) < 0) {
            korvex::ShowMessageBox(this, OverflowText());
            break;
        }
        AddToPlayListBox(absolute);
    }
}

// ---- Leaving the list ------------------------------------------------------------------------

void CKorvexDlg::DeletePlaylistEntry(int index) {
    if (index < 0 || index >= m_playlist.Count()) return;
    if (index == m_playlist.CurrentIndex()) ClosePlayFile();
    m_playlist.Remove(index);
    delete m_pPlaylistBox->takeItem(index);
    if (m_playlist.Count() == 0) ClosePlayFile();
}

void CKorvexDlg::ClearPlaylist() {
    m_pFeeder->Cancel();
    m_pPlaylistBox->clear();
    m_playlist.Clear();
    ClosePlayFile();
}

void CKorvexDlg::SetPlayMode(std::int32_t mode) {
    m_playlist.SetPlayMode(mode);
    UpdateMenuState();
}

// ---- Drops -----------------------------------------------------------------------------------

bool CKorvexDlg::IsNativeFile(const QString &path) { return CTarnCtrl::ProbeFile(path.toStdWString()); }

void CKorvexDlg::AddDroppedFile(const QString &path) { AddToPlayListBox(path.toStdWString()); }

bool CKorvexDlg::TakeDroppedFiles(const QStringList &paths) {
    FeedPlaylist(paths);
    return true;
}

int CKorvexDlg::PendingFiles() const { return m_pFeeder ? m_pFeeder->Pending() : 0; }

void CKorvexDlg::dragEnterEvent(QDragEnterEvent *event) {
    if (CIHListBox::HasLocalFiles(event->mimeData())) event->acceptProposedAction();
    else event->ignore();
}

void CKorvexDlg::dragMoveEvent(QDragMoveEvent *event) {
    if (event->mimeData() && event->mimeData()->hasUrls()) event->acceptProposedAction();
    else event->ignore();
}

void CKorvexDlg::dropEvent(QDropEvent *event) {
    const QStringList files = CIHListBox::DroppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    OnFilesDropped(files, m_pClient->mapFrom(this, event->position().toPoint()));
}

void CKorvexDlg::OnFilesDropped(const QStringList &paths, QPoint clientPos) {
    if (paths.isEmpty()) return;
    // Only the first file counts: a drop on the window is "play this" or "list this".
    const QString &path = paths.first();
    const QWidget *frame = Control(IDC_PICTURE_FRAME);
    const bool onPicture = (frame && frame->isVisible() && frame->geometry().contains(clientPos)) ||
                           (m_pVideo->isVisible() && m_pVideo->geometry().contains(clientPos));
    if (onPicture) {
        if (IsNativeFile(path)) OpenAndList(path.toStdWString());
    } else if (m_pPlaylistBox->isVisible() && m_pPlaylistBox->geometry().contains(clientPos)) {
        FeedPlaylist({path});
    }
}

// The list remembers the last path of a drop whether or not the library took it: the path is
// checked again here, so that a file the library refuses never enters by a drop.
void CKorvexDlg::OnPlaylistDrop() {
    const QString path = m_pPlaylistBox->GetLastDroppedPath();
    if (!path.isEmpty()) FeedPlaylist({path});
}

// ---- Recent files ----------------------------------------------------------------------------

void CKorvexDlg::AddRecentFile(const std::wstring &path) {
    if (m_persisted.RecentFiles().Add(path)) RebuildRecentMenu();
}

void CKorvexDlg::OpenRecentFile(int slot) {
    const std::wstring path = m_persisted.RecentFiles().Slot(slot);
    if (!path.empty()) OpenAndList(path);
}

void CKorvexDlg::ClearRecentFiles() {
    m_persisted.RecentFiles().Clear();
    RebuildRecentMenu();
}

QString CKorvexDlg::RecentItemText(const QString &path, const QFontMetrics &metrics, int maxWidth) {
    QString shown = metrics.elidedText(path, Qt::ElideMiddle, maxWidth);
    // The path is shown as it is: no character of it marks a shortcut.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return shown;
}

// The items go after "Clear the Following Played Files", newest first, each with its full path
// as the tip.
void CKorvexDlg::RebuildRecentMenu() {
    QMenu *menu = MenuHolding(m_pMainMenu, ID_RECENT_CLEAR);
    if (!menu) return;
    for (int id = ID_RECENT_FILE_FIRST; id <= ID_RECENT_FILE_LAST; ++id) korvex::menus::RemoveCommand(menu, id);
    menu->setToolTipsVisible(true);
    const korvex::CRecentFiles &recent = m_persisted.RecentFiles();
    for (int slot = 0; slot < korvex::CRecentFiles::kSlots; ++slot) {
        const QString path = QString::fromStdWString(recent.Slot(slot));
        if (path.isEmpty()) continue;
        const int id = ID_RECENT_FILE_FIRST + slot;
        QAction *action = menu->addAction(RecentItemText(path, menu->fontMetrics(), kRecentItemMaxWidth));
        action->setData(id);
        action->setToolTip(path);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
}
