/*
 * Tests the playlist list box by sending it synthetic Qt events: file drops checked against a
 * recording owner, the horizontal extent, arrow-key handling, and an in-list drag with its drop
 * line. The fixture builds a shown 200×320 window that holds the list, keeps a temporary folder
 * for real files on disk, and provides a RecordingOwner. Tests that expect files to be taken
 * attach that owner with SetOwner first. The owner's lists then show which paths the list offered
 * to IsNativeFile and which it handed on to AddDroppedFile.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "CIHListBox.h"
#include "CommandIds.h"

namespace {

// The owner's side of the list: a native-file check that accepts what it is told to, and a
// record of the files offered and added.
class RecordingOwner : public CIHListBoxOwner {
public:
    // Paths listed here make IsNativeFile answer false; tests fill it before dropping to make the
    // list skip exactly those files.
    QStringList refused;
    // Every path IsNativeFile was asked about, in call order; an empty list proves the drop never
    // reached the owner's check.
    QStringList checked;
    QStringList added;
    // The path is recorded before answering, so refused paths appear in checked as well as being
    // kept out of added.
    bool IsNativeFile(const QString &path) override {
        checked << path;
        return !refused.contains(path);
    }
    void AddDroppedFile(const QString &path) override { added << path; }
};

class ListBoxTest : public ::testing::Test {
protected:
    // The window must be exposed before tests map points, grab pixels or send mouse events, which
    // is why SetUp waits for it after giving the list a fixed 192×300 area.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        list = new CIHListBox(&window, korvex::cmd::IDC_PLAYLIST);
        list->setGeometry(0, 0, 192, 300);
        window.resize(200, 320);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Creates n small non-empty files rec_0.mp4 to rec_{n-1}.mp4 in the temporary folder and
    // returns their paths in index order; for n = 3 that is rec_0, rec_1, rec_2. A failed open is
    // only a non-fatal expectation, so the path is still returned.
    QStringList MakeFiles(int n) {
        QStringList paths;
        for (int i = 0; i < n; ++i) {
            const QString path = dir.filePath(QStringLiteral("rec_%1.mp4").arg(i));
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("4ZRZ");
            paths << path;
        }
        return paths;
    }

    // Imitates a drop of local files: the paths become file URLs in one MIME object shared by a
    // drag-enter and then a drop, both at (10,10) in the viewport. True only when both events were
    // accepted, so a list that refuses at enter or at drop gives false.
    bool Drop(const QStringList &paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &p : paths) urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &drop);
        return enter.isAccepted() && drop.isAccepted();
    }

    // Moves carry no changing button while presses and releases name the left one; held lists the
    // buttons still down, so a release passes NoButton. The global position is mapped from the
    // viewport so both positions agree.
    void MouseAt(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, list->viewport()->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &e);
    }

    QTemporaryDir dir;
    QWidget window;
    CIHListBox *list = nullptr;
    RecordingOwner owner;
};

// With 195 entries already present, only the first five of ten dropped files are offered to the
// check and added, in drop order, and the last path taken is the fifth file, files.at(4).
TEST_F(ListBoxTest, DropOnANearlyFullPlaylistOffersOnlyWhatFits) {
    list->SetOwner(&owner);
    for (int i = 0; i < 195; ++i) list->addItem(QStringLiteral("entry %1").arg(i));
    const QStringList files = MakeFiles(10);
    ASSERT_TRUE(Drop(files));
    EXPECT_EQ(owner.checked, files.mid(0, 5));
    EXPECT_EQ(owner.added, files.mid(0, 5));
    EXPECT_EQ(list->GetLastDroppedPath(), files.at(4));
}

// At kMaxEntries entries AddDroppedFiles returns 0 without asking the owner's check about any
// file.
TEST_F(ListBoxTest, FullPlaylistTakesNothing) {
    list->SetOwner(&owner);
    for (int i = 0; i < CIHListBox::kMaxEntries; ++i) list->addItem(QStringLiteral("entry %1").arg(i));
    EXPECT_EQ(list->AddDroppedFiles(MakeFiles(3)), 0);
    EXPECT_TRUE(owner.checked.isEmpty());
}

TEST_F(ListBoxTest, FilesTheCheckRefusesAreSkipped) {
    list->SetOwner(&owner);
    const QStringList files = MakeFiles(3);
    // Refusing the middle file leaves files 0 and 2 added in their order; then, with every file
    // refused, a one-file drop adds nothing (its accept result is not checked).
    owner.refused << files.at(1);
    ASSERT_TRUE(Drop(files));
    EXPECT_EQ(owner.added, (QStringList{files.at(0), files.at(2)}));
    owner.added.clear();
    owner.refused = files;
    Drop({files.at(0)});
    EXPECT_TRUE(owner.added.isEmpty());
}

// Without an owner, and with an owner for a missing path or a folder holding no files, the drop is
// not accepted and the owner's check is never called.
TEST_F(ListBoxTest, DropsNeedAnOwnerAndExistingLocalFiles) {
    const QStringList files = MakeFiles(2);
    EXPECT_FALSE(Drop(files)) << "no owner: nothing is taken";
    list->SetOwner(&owner);
    EXPECT_FALSE(Drop({dir.filePath("missing.mp4")}));
    QDir(dir.path()).mkdir("empty");
    EXPECT_FALSE(Drop({dir.filePath("empty")})) << "a folder without files";
    EXPECT_TRUE(owner.checked.isEmpty());
}

// The folder day holds cam10, cam2, cam1 and a subfolder; the expected result takes only day's own
// files, ordered so that cam2 comes before cam10 (numbers compared by value), then single.mp4 in
// drop order, and leaves sub/inner.mp4 out.
TEST_F(ListBoxTest, ADroppedFolderGivesItsOwnFilesInNameOrder) {
    list->SetOwner(&owner);
    QDir(dir.path()).mkpath("day/sub");
    for (const char *name : {"day/cam10.mp4", "day/cam2.mp4", "day/cam1.mp4", "day/sub/inner.mp4", "single.mp4"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(Drop({dir.filePath("day"), dir.filePath("single.mp4")}));
    // Compared as one joined string so a failure prints the whole sequence.
    EXPECT_EQ(owner.added.join(' ').toStdString(),
              (QStringList{dir.filePath("day/cam1.mp4"), dir.filePath("day/cam2.mp4"), dir.filePath("day/cam10.mp4"),
                           dir.filePath("single.mp4")})
                  .join(' ')
                  .toStdString());
}

// The extent is the pixel width of the widest entry in the list's font: 0 when empty, the long
// name's horizontalAdvance after two adds, and 0 again after clear.
TEST_F(ListBoxTest, HorizontalExtentFollowsTheWidestEntry) {
    EXPECT_EQ(list->GetHorizontalExtent(), 0);
    list->addItem("short.mp4");
    const QString longest = "a_rather_long_recording_name_from_camera_twelve.mp4";
    list->addItem(longest);
    EXPECT_EQ(list->GetHorizontalExtent(), QFontMetrics(list->font()).horizontalAdvance(longest));
    list->clear();
    EXPECT_EQ(list->GetHorizontalExtent(), 0);
}

// Up, Down, Left and Right are accepted yet leave the current row at 2, while End still moves to
// the last of the five rows, index 4.
TEST_F(ListBoxTest, ArrowKeysAreSwallowed) {
    for (int i = 0; i < 5; ++i) list->addItem(QStringLiteral("entry %1").arg(i));
    list->setCurrentRow(2);
    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(list, &e);
        EXPECT_TRUE(e.isAccepted());
        EXPECT_EQ(list->currentRow(), 2);
    }
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &end);
    EXPECT_EQ(list->currentRow(), 4) << "other keys keep their list behaviour";
}

// A press on row 1 makes it the drag source and current row, and a one-pixel move starts dragging.
// The drop mark is the index of the row the line sits above: 1 over the source, 3 over row 3, 5
// (the row count) below the last entry. Release resets source and mark to -1 and leaves the texts
// in their first order.
TEST_F(ListBoxTest, DraggingAnEntryShowsADropLineAndKeepsTheOrder) {
    for (int i = 0; i < 5; ++i) list->addItem(QStringLiteral("entry %1").arg(i));
    const QRect row1 = list->visualItemRect(list->item(1));
    const QRect row3 = list->visualItemRect(list->item(3));
    MouseAt(QEvent::MouseButtonPress, row1.center(), Qt::LeftButton);
    EXPECT_EQ(list->GetDragSource(), 1);
    EXPECT_EQ(list->currentRow(), 1);
    MouseAt(QEvent::MouseMove, row1.center() + QPoint(0, 1), Qt::LeftButton);
    EXPECT_TRUE(list->IsDragging());
    EXPECT_EQ(list->GetDropMark(), 1);  // over the source itself: no line is drawn
    MouseAt(QEvent::MouseMove, row3.center(), Qt::LeftButton);
    EXPECT_EQ(list->GetDropMark(), 3);
    EXPECT_EQ(list->currentRow(), 1) << "the selection stays on the dragged entry";
    // The line: two black rows at the top edge of entry 3.
    const QImage img = list->viewport()->grab().toImage();
    // Sampled at x = 40: the line is the two pixel rows row3.top() and the one below it.
    EXPECT_EQ(img.pixelColor(40, row3.top()), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(40, row3.top() + 1), QColor(Qt::black));
    MouseAt(QEvent::MouseMove, QPoint(40, 290), Qt::LeftButton);
    EXPECT_EQ(list->GetDropMark(), 5) << "below the last entry";
    MouseAt(QEvent::MouseButtonRelease, QPoint(40, 290), Qt::NoButton);
    EXPECT_FALSE(list->IsDragging());
    EXPECT_EQ(list->GetDragSource(), -1);
    EXPECT_EQ(list->GetDropMark(), -1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list->item(i)->text(), QStringLiteral("entry %1").arg(i));
}

}  // namespace
