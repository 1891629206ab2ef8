// The playlist in the main window over the real library, with recordings made by korvex-rec:
// opening listed and unlisted files, the 200-entry limit, deleting and clearing, which files
// the add button and drops take, the play modes at a real end of file, Play from stop, a
// folder's worth of files dropped on the list, and the recent files in the File menu across a
// restart.
#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>

#include "CPlaylistFeeder.h"
#include "EventCounter.h"
#include "KorvexEvents.h"
#include "MediaFiles.h"
#include "MenuResources.h"
#include "RecordingFixture.h"
#include "TempFolder.h"
#include "VideoSurfaceWidget.h"
#include "WindowTestSupport.h"

using namespace korvex::cmd;
namespace fs = std::filesystem;

namespace {

// A short recording; the tests copy it under the names they need.
const std::string &ShortRecording() {
    static const std::string path = korvex::test::makeRecording({"--seconds", "1", "--size", "176x144", "--gop", "5"});
    return path;
}

// Closes every message box that shows while it lives and keeps their texts.
class MessageBoxes {
public:
    MessageBoxes() {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->accept();
            }
        });
        m_poll.start(20);
    }
    QStringList texts;

private:
    QTimer m_poll;
};

const QString kOverflow = QStringLiteral("The File Number is the Largest in Playlist!");

class PlaylistWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(ShortRecording().empty());
        m_dlg = ShowEnglishWindow(m_settings.path());
        ASSERT_TRUE(m_dlg);
    }
    void TearDown() override { m_dlg.reset(); }

    // A copy of the short recording named `name` in the test's folder.
    std::wstring Rec(const std::string &name) {
        const fs::path to = m_files.path() / name;
        if (!fs::exists(to)) fs::copy_file(ShortRecording(), to);
        return to.wstring();
    }
    std::int32_t State() const { return m_dlg->Player()->PlayState(); }
    const korvex::CPlaylist &List() const { return m_dlg->Playlist(); }
    QStringList Shown() const {
        QStringList names;
        for (int i = 0; i < m_dlg->PlaylistBox()->count(); ++i) names << m_dlg->PlaylistBox()->item(i)->text();
        return names;
    }
    void Select(int row) { m_dlg->PlaylistBox()->setCurrentRow(row); }
    bool FeederDone() { return WaitFor([&] { return !m_dlg->Feeder()->Busy(); }, 20000); }

    // A drop of `files` as the file manager makes it, on `target` at `at` (its coordinates).
    static bool Drop(QWidget *target, QPoint at, const QStringList &files) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &f : files) urls << QUrl::fromLocalFile(f);
        mime.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        return enter.isAccepted() && drop.isAccepted();
    }
    bool DropOnPicture(const QStringList &files) {
        const QWidget *video = m_dlg->VideoArea();
        return Drop(m_dlg.get(), video->mapTo(m_dlg.get(), video->rect().center()), files);
    }
    bool DropOnList(const QStringList &files) {
        return Drop(m_dlg->PlaylistBox()->viewport(), QPoint(10, 10), files);
    }

    TempFolder m_settings;
    TempFolder m_files;
    std::unique_ptr<CKorvexDlg> m_dlg;
};

QString Q(const std::wstring &s) { return QString::fromStdWString(s); }

}  // namespace

TEST_F(PlaylistWindow, OpeningAListedFileMakesItsEntryCurrentAndKeepsTheRecentOrder) {
    const std::wstring a = Rec("a.mp4"), b = Rec("b.mp4");
    ASSERT_TRUE(m_dlg->OpenAndList(a));
    ASSERT_TRUE(m_dlg->OpenAndList(b));
    EXPECT_EQ(List().CurrentIndex(), 1);
    ASSERT_TRUE(m_dlg->OpenAndList(a));
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    EXPECT_EQ(m_dlg->FilePath(), a);
    EXPECT_EQ(List().Entries(), (std::vector<std::wstring>{a, b}));
    EXPECT_EQ(List().CurrentIndex(), 0);
    EXPECT_EQ(Shown(), (QStringList{"a.mp4", "b.mp4"}));
    EXPECT_EQ(m_dlg->PlaylistBox()->currentRow(), 0) << "the playing entry is the selected one";
    EXPECT_EQ(m_dlg->PlaylistBox()->item(0)->toolTip(), Q(a));

    // Played again, a keeps its place among the recent files: a first in slot 4, then b.
    EXPECT_EQ(m_dlg->Persisted().PlayedFile(4), a);
    EXPECT_EQ(m_dlg->Persisted().PlayedFile(3), b);
    EXPECT_EQ(m_dlg->Persisted().PlayedFile(2), L"");
    const QAction *newest = korvex::menus::FindCommand(m_dlg->Menu(IDR_MAIN_MENU), ID_RECENT_FILE_FIRST + 3);
    ASSERT_NE(newest, nullptr);
    EXPECT_EQ(newest->toolTip(), Q(b));
}

TEST_F(PlaylistWindow, WithTwoHundredEntriesOnlyListedFilesOpen) {
    const std::wstring a = Rec("a.mp4"), b = Rec("b.mp4");
    for (int i = 0; i < korvex::CPlaylist::kMaxEntries - 1; ++i)
        m_dlg->AddToPlayListBox(L"/nowhere/cam" + std::to_wstring(i) + L".mp4");
    m_dlg->AddToPlayListBox(a);
    ASSERT_EQ(List().Count(), 200);
    ASSERT_EQ(m_dlg->PlaylistBox()->count(), 200);

    MessageBoxes boxes;
    EXPECT_TRUE(m_dlg->OpenAndList(a));
    EXPECT_EQ(List().CurrentIndex(), 199);
    EXPECT_TRUE(boxes.texts.isEmpty());

    EXPECT_FALSE(m_dlg->OpenAndList(b));
    EXPECT_EQ(boxes.texts, QStringList{kOverflow});
    EXPECT_TRUE(m_dlg->PlayListRefused());
    EXPECT_EQ(State(), PLAY_STATE_CLOSED) << "the file before has been closed and nothing opened";
    EXPECT_EQ(List().Count(), 200);
    EXPECT_EQ(List().IndexOf(b), -1);
    EXPECT_EQ(m_dlg->Persisted().PlayedFile(3), L"") << "a refused file is not a played file";
    // The add button stops silently at 200.
    m_dlg->FeedPlaylist({Q(b)});
    ASSERT_TRUE(FeederDone());
    EXPECT_EQ(boxes.texts.size(), 1);
    EXPECT_EQ(m_dlg->PlaylistBox()->count(), 200);
}

TEST_F(PlaylistWindow, DeletingThePlayingOrTheLastEntryClosesAndAnEarlierOneKeepsTheIndex) {
    const std::wstring a = Rec("a.mp4"), b = Rec("b.mp4"), c = Rec("c.mp4");
    for (const auto &p : {a, b, c}) m_dlg->AddToPlayListBox(p);
    ASSERT_TRUE(m_dlg->OpenPlaylistEntry(1));

    // An earlier entry: b plays on and the index stays, now naming c.
    Select(0);
    m_dlg->OnCommand(IDC_BTN_PLAYLIST_DELETE);
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    EXPECT_EQ(m_dlg->FilePath(), b);
    EXPECT_EQ(List().CurrentIndex(), 1);
    EXPECT_EQ(Shown(), (QStringList{"b.mp4", "c.mp4"}));

    // The playing entry.
    ASSERT_TRUE(m_dlg->OpenPlaylistEntry(0));
    Select(0);
    m_dlg->OnCommand(IDC_BTN_PLAYLIST_DELETE);
    EXPECT_EQ(State(), PLAY_STATE_CLOSED);
    EXPECT_EQ(Shown(), QStringList{"c.mp4"});

    // The last remaining one, while another file plays.
    m_dlg->SetFilePath(a);
    ASSERT_TRUE(m_dlg->OpenPlayFile());
    m_dlg->PlaylistBox()->setCurrentRow(0);
    m_dlg->OnCommand(IDC_BTN_PLAYLIST_DELETE);
    EXPECT_EQ(State(), PLAY_STATE_CLOSED);
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(m_dlg->PlaylistBox()->count(), 0);

    // Without a selection nothing goes; Clear empties the list and closes the file.
    m_dlg->OpenAndList(a);
    m_dlg->AddToPlayListBox(b);
    m_dlg->PlaylistBox()->clearSelection();
    m_dlg->OnCommand(IDC_BTN_PLAYLIST_DELETE);
    EXPECT_EQ(List().Count(), 2);
    m_dlg->OnCommand(IDC_BTN_PLAYLIST_CLEAR);
    EXPECT_EQ(List().Count(), 0);
    EXPECT_EQ(m_dlg->PlaylistBox()->count(), 0);
    EXPECT_EQ(State(), PLAY_STATE_CLOSED);
}

TEST_F(PlaylistWindow, OnlyFilesTheLibraryOpensEnterByAddOrDropButOpenFileTakesAnyPlayableFile) {
    const std::string &avi = korvex::test::AviFile();
    const std::string &junk = korvex::test::JunkFile();
    ASSERT_FALSE(avi.empty());
    const std::wstring a = Rec("a.mp4"), b = Rec("b.mp4");
    MessageBoxes boxes;

    // The add button's files, in order, without the ones the library refuses.
    m_dlg->FeedPlaylist({QString::fromStdString(avi), QString::fromStdString(junk), Q(a)});
    ASSERT_TRUE(FeederDone());
    EXPECT_EQ(Shown(), QStringList{"a.mp4"});
    EXPECT_EQ(State(), PLAY_STATE_CLOSED) << "adding plays nothing";

    // On the picture: the common-format file does not open; a recording opens and is listed.
    EXPECT_TRUE(DropOnPicture({QString::fromStdString(avi)}));
    EXPECT_EQ(State(), PLAY_STATE_CLOSED);
    EXPECT_TRUE(DropOnPicture({Q(b), Q(a)}));
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    EXPECT_EQ(m_dlg->FilePath(), b) << "only the first dropped file counts";
    EXPECT_EQ(Shown(), (QStringList{"a.mp4", "b.mp4"}));
    EXPECT_EQ(List().CurrentIndex(), 1);

    // On the list: checked like the add button's files.
    const std::wstring c = Rec("c.mp4");
    EXPECT_TRUE(DropOnList({QString::fromStdString(avi), Q(c)}));
    ASSERT_TRUE(FeederDone());
    EXPECT_EQ(Shown(), (QStringList{"a.mp4", "b.mp4", "c.mp4"}));
    EXPECT_EQ(m_dlg->FilePath(), b) << "a drop on the list plays nothing";

    // Open File and the recent files open it all the same.
    ASSERT_TRUE(m_dlg->OpenAndList(QString::fromStdString(avi).toStdWString()));
    EXPECT_EQ(m_dlg->Player()->EngineType(), ENGINE_COMMON_FORMAT);
    EXPECT_EQ(List().CurrentIndex(), 3);
    // Played: b first (slot 4), then the common-format file.
    EXPECT_EQ(m_dlg->Persisted().PlayedFile(4), b);
    EXPECT_EQ(m_dlg->Persisted().PlayedFile(3), QString::fromStdString(avi).toStdWString());
    m_dlg->OnCommand(ID_FILE_CLOSE);
    m_dlg->OnCommand(ID_RECENT_FILE_FIRST + 3);
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    EXPECT_EQ(m_dlg->Player()->EngineType(), ENGINE_COMMON_FORMAT);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("; ").toStdString();
}

TEST_F(PlaylistWindow, PlayModesAtTheRealEndOfAFile) {
    const std::wstring x = Rec("x.mp4"), y = Rec("y.mp4");
    EventCounter fileEnds(static_cast<QEvent::Type>(QEvent::User + 34));
    m_dlg->installEventFilter(&fileEnds);
    auto endsAfter = [&](int before) { return WaitFor([&] { return fileEnds.Count() > before; }, 20000); };

    // Two entries in playlist play: x, then y, then stop. Watched in full screen, the list
    // stays in full screen from one file to the next.
    m_dlg->OnCommand(ID_MODE_LIST_PLAY);
    ASSERT_TRUE(m_dlg->OpenAndList(x));
    m_dlg->AddToPlayListBox(y);
    m_dlg->ToggleFullScreen();
    ASSERT_TRUE(m_dlg->IsFullScreen());
    ASSERT_TRUE(endsAfter(0));
    EXPECT_EQ(m_dlg->FilePath(), y);
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    EXPECT_TRUE(m_dlg->IsFullScreen());
    EXPECT_EQ(List().CurrentIndex(), 1);
    EXPECT_EQ(m_dlg->PlaylistBox()->currentRow(), 1);
    ASSERT_TRUE(endsAfter(1));
    EXPECT_EQ(State(), PLAY_STATE_STOPPED);
    EXPECT_FALSE(m_dlg->IsFullScreen()) << "stopping leaves full screen";

    // Playlist repeat: after the last entry, the first.
    m_dlg->OnCommand(ID_MODE_LIST_REPEAT);
    ASSERT_TRUE(m_dlg->OpenPlaylistEntry(1));
    int seen = fileEnds.Count();
    ASSERT_TRUE(endsAfter(seen));
    EXPECT_EQ(m_dlg->FilePath(), x);
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);

    // Single repeat: the same file from its start, still playing.
    m_dlg->OnCommand(ID_MODE_SINGLE_REPEAT);
    seen = fileEnds.Count();
    ASSERT_TRUE(endsAfter(seen));
    EXPECT_EQ(m_dlg->FilePath(), x);
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    ASSERT_TRUE(endsAfter(seen + 1)) << "the repeated file reaches its end again";

    // Single play stops.
    m_dlg->OnCommand(ID_MODE_SINGLE_PLAY);
    seen = fileEnds.Count();
    ASSERT_TRUE(endsAfter(seen));
    EXPECT_EQ(State(), PLAY_STATE_STOPPED);
    EXPECT_EQ(m_dlg->FilePath(), x);

    // One entry: playlist play stops, playlist repeat plays it again.
    m_dlg->OnCommand(IDC_BTN_PLAYLIST_CLEAR);
    ASSERT_TRUE(m_dlg->OpenAndList(y));
    m_dlg->OnCommand(ID_MODE_LIST_REPEAT);
    seen = fileEnds.Count();
    ASSERT_TRUE(endsAfter(seen));
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    ASSERT_TRUE(endsAfter(seen + 1));
    m_dlg->OnCommand(ID_MODE_LIST_PLAY);
    seen = fileEnds.Count();
    ASSERT_TRUE(endsAfter(seen));
    EXPECT_EQ(State(), PLAY_STATE_STOPPED);
    m_dlg->removeEventFilter(&fileEnds);

    // The mode's check mark follows in every menu that holds it.
    for (int menu : {IDR_MAIN_MENU, IDR_PLAYMODE_MENU, IDR_CONTEXT_MENU}) {
        m_dlg->UpdateMenuState();
        const QAction *item = korvex::menus::FindCommand(m_dlg->Menu(menu), ID_MODE_LIST_PLAY);
        ASSERT_NE(item, nullptr) << menu;
        EXPECT_TRUE(item->isChecked()) << menu;
        EXPECT_FALSE(korvex::menus::FindCommand(m_dlg->Menu(menu), ID_MODE_LIST_REPEAT)->isChecked()) << menu;
    }
}

TEST_F(PlaylistWindow, PlayInTheStoppedOrClosedStateOpensTheSelectedEntry) {
    const std::wstring a = Rec("a.mp4"), b = Rec("b.mp4");
    ASSERT_TRUE(m_dlg->OpenAndList(a));
    m_dlg->AddToPlayListBox(b);
    m_dlg->StopPlay();
    ASSERT_EQ(State(), PLAY_STATE_STOPPED);
    m_dlg->OnCommand(ID_PLAY_PAUSE);
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    EXPECT_EQ(m_dlg->FilePath(), a);

    m_dlg->OnCommand(ID_FILE_CLOSE);
    Select(1);
    m_dlg->OnCommand(ID_PLAY_PAUSE);
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    EXPECT_EQ(m_dlg->FilePath(), b);
    EXPECT_EQ(List().CurrentIndex(), 1);

    m_dlg->OnCommand(ID_FILE_CLOSE);
    m_dlg->PlaylistBox()->clearSelection();
    m_dlg->OnCommand(ID_PLAY_PAUSE);
    EXPECT_EQ(State(), PLAY_STATE_CLOSED) << "no selection, nothing to play";

    // A double click plays the entry under the pointer; below the last entry it does nothing.
    CIHListBox *list = m_dlg->PlaylistBox();
    const QPoint first = list->visualItemRect(list->item(0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    EXPECT_EQ(m_dlg->FilePath(), a);
    EXPECT_EQ(List().CurrentIndex(), 0);
    m_dlg->OnCommand(ID_FILE_CLOSE);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(10, list->viewport()->height() - 5));
    EXPECT_EQ(State(), PLAY_STATE_CLOSED);

    // In the list, Enter plays the selected entry and Delete removes it; elsewhere neither
    // does anything.
    list->setFocus();
    Select(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(State(), PLAY_STATE_PLAYING);
    EXPECT_EQ(m_dlg->FilePath(), b);
    Select(0);
    list->clearFocus();
    QTest::keyClick(m_dlg->VideoArea(), Qt::Key_Delete);
    QTest::keyClick(m_dlg->VideoArea(), Qt::Key_Return);
    EXPECT_EQ(List().Count(), 2);
    EXPECT_EQ(m_dlg->FilePath(), b);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Shown(), QStringList{"b.mp4"});
    EXPECT_TRUE(m_dlg->isVisible()) << "Enter never closes the window";
}

TEST_F(PlaylistWindow, AFoldersWorthDroppedOnTheListIsCheckedWhileTheWindowKeepsRunning) {
    QStringList files;
    for (int i = 0; i < 205; ++i) files << Q(Rec("cam" + std::to_string(1000 + i) + ".mp4"));
    // While the files are checked the window's own timers keep running, and the list grows
    // in steps that the window shows.
    int ticksWhileBusy = 0;
    QList<int> countsSeen;
    QTimer other;
    other.setInterval(0);
    QObject::connect(&other, &QTimer::timeout, [&] {
        if (!m_dlg->Feeder()->Busy()) return;
        ++ticksWhileBusy;
        if (countsSeen.isEmpty() || countsSeen.last() != m_dlg->PlaylistBox()->count())
            countsSeen << m_dlg->PlaylistBox()->count();
    });
    other.start();
    MessageBoxes boxes;
    ASSERT_TRUE(DropOnList(files));
    ASSERT_TRUE(FeederDone());
    other.stop();
    EXPECT_EQ(m_dlg->PlaylistBox()->count(), 200) << "the first 200 are taken";
    EXPECT_EQ(m_dlg->PlaylistBox()->item(0)->text(), "cam1000.mp4");
    EXPECT_EQ(m_dlg->PlaylistBox()->item(199)->text(), "cam1199.mp4");
    EXPECT_EQ(m_dlg->PlaylistBox()->GetLastDroppedPath(), files.at(199));
    EXPECT_GT(ticksWhileBusy, 3);
    EXPECT_GT(countsSeen.size(), 3) << "entries appear as they are accepted";
    EXPECT_TRUE(boxes.texts.isEmpty()) << "drops stop silently at 200";
    EXPECT_EQ(State(), PLAY_STATE_CLOSED);

    // A second drop finds no room; the message that adds the remembered path finds none either.
    EXPECT_TRUE(DropOnList({files.at(204)}));
    ASSERT_TRUE(FeederDone());
    korvex::PostMessage(m_dlg.get(), korvex::WM_PLAYLIST_DROP);
    QTest::qWait(50);
    ASSERT_TRUE(FeederDone());
    EXPECT_EQ(m_dlg->PlaylistBox()->count(), 200);
    EXPECT_TRUE(boxes.texts.isEmpty());

    // With room, the message adds the remembered path through the library's check: a
    // recording enters again, a file the library refuses stays out.
    auto postDropMessage = [&] {
        korvex::PostMessage(m_dlg.get(), korvex::WM_PLAYLIST_DROP);
        QTest::qWait(50);
        return FeederDone();
    };
    m_dlg->OnCommand(IDC_BTN_PLAYLIST_CLEAR);
    EXPECT_TRUE(DropOnList({files.at(3)}));
    ASSERT_TRUE(FeederDone());
    m_dlg->OnCommand(IDC_BTN_PLAYLIST_CLEAR);
    ASSERT_TRUE(postDropMessage());
    EXPECT_EQ(Shown(), QStringList{"cam1003.mp4"});
    EXPECT_TRUE(DropOnList({QString::fromStdString(korvex::test::AviFile())}));
    ASSERT_TRUE(FeederDone());
    ASSERT_TRUE(postDropMessage());
    EXPECT_EQ(Shown(), QStringList{"cam1003.mp4"});
}

TEST(PlaylistRecentFiles, TheMenuListsThemNewestFirstShortenedAndTheyOutliveARestartUnlessCleared) {
    TempFolder settings;
    const std::wstring deep =
        L"/media/archive/site-north/recorder-07/2026/05/06/channel-03/" + std::wstring(120, L'x') + L"/event&1.mp4";
    auto recentItems = [](CKorvexDlg &dlg) {
        QStringList tips;
        const QMenu *menu = dlg.Menu(IDR_MAIN_MENU);
        for (int id = ID_RECENT_FILE_FIRST; id <= ID_RECENT_FILE_LAST; ++id)
            if (const QAction *a = korvex::menus::FindCommand(menu, id)) tips << a->toolTip();
        return tips;
    };
    {
        auto dlg = ShowEnglishWindow(settings.path());
        ASSERT_TRUE(dlg);
        // The flag is set at first start; the user turns it off.
        dlg->UpdateMenuState();
        EXPECT_TRUE(korvex::menus::FindCommand(dlg->Menu(IDR_MAIN_MENU), ID_RECENT_AUTO_CLEAR)->isChecked());
        dlg->OnCommand(ID_RECENT_AUTO_CLEAR);
        EXPECT_FALSE(korvex::menus::FindCommand(dlg->Menu(IDR_MAIN_MENU), ID_RECENT_AUTO_CLEAR)->isChecked());
        for (int i = 0; i < 6; ++i) dlg->AddRecentFile(L"/rec/cam" + std::to_wstring(i) + L".mp4");
        dlg->AddRecentFile(deep);
        EXPECT_EQ(recentItems(*dlg), (QStringList{QString::fromStdWString(deep), "/rec/cam5.mp4", "/rec/cam4.mp4",
                                                  "/rec/cam3.mp4", "/rec/cam2.mp4"}));
        // Items follow "Clear the Following Played Files", newest first; a long path loses its
        // middle, and an '&' in a path is shown, not taken as a shortcut.
        const QMenu *menu = dlg->Menu(IDR_MAIN_MENU);
        const QAction *item = korvex::menus::FindCommand(menu, ID_RECENT_FILE_FIRST);
        const QString shown = korvex::menus::ShownText(item);
        EXPECT_TRUE(shown.startsWith("/media/archive/")) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("/event&1.mp4")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        const QList<QAction *> siblings = item->associatedObjects().isEmpty()
                                              ? QList<QAction *>()
                                              : qobject_cast<QMenu *>(item->associatedObjects().first())->actions();
        ASSERT_GE(siblings.size(), 8);
        EXPECT_EQ(korvex::menus::CommandId(siblings.at(2)), ID_RECENT_CLEAR);
        EXPECT_EQ(korvex::menus::CommandId(siblings.at(3)), ID_RECENT_FILE_FIRST);
        EXPECT_EQ(korvex::menus::CommandId(siblings.at(7)), ID_RECENT_FILE_LAST);
    }
    {
        // Stored at exit with the flag off: the next start offers them again.
        auto dlg = ShowEnglishWindow(settings.path());
        ASSERT_TRUE(dlg);
        EXPECT_EQ(recentItems(*dlg).size(), 5);
        EXPECT_EQ(dlg->Persisted().PlayedFile(0), deep);
        dlg->OnCommand(ID_RECENT_CLEAR);
        EXPECT_TRUE(recentItems(*dlg).isEmpty());
        dlg->AddRecentFile(L"/rec/after-clear.mp4");
        EXPECT_EQ(dlg->Persisted().PlayedFile(4), L"/rec/after-clear.mp4") << "filling starts again at slot 4";
        dlg->OnCommand(ID_RECENT_AUTO_CLEAR);  // on again
    }
    {
        auto dlg = ShowEnglishWindow(settings.path());
        ASSERT_TRUE(dlg);
        EXPECT_TRUE(recentItems(*dlg).isEmpty()) << "cleared on exit";
    }
}
