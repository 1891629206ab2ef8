// The file information dialog: the size rows (64-bit: a 3 GiB file shows as it is), names and
// types, what it shows of the main window's open file, that it leaves no file open, and the
// main window's File Information command.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "CFileInfoDlg.h"
#include "CKorvexDlg.h"
#include "RecordingFixture.h"
#include "TempFolder.h"
#include "WaitFor.h"
#include "korvex/SettingsStore.h"

namespace {

int OpenDescriptors() {
    int n = 0;
    if (DIR *d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

}  // namespace

TEST(FileInfo, SizeRows) {
    constexpr std::uint64_t kGiB = 1ull << 30;
    const std::pair<std::uint64_t, const char *> rows[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.00 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {3 * kGiB, "3072.00 MB"},
        {5 * kGiB + 512 * 1024, "5120.50 MB"},
    };
    for (const auto &[bytes, text] : rows) EXPECT_EQ(CFileInfoDlg::SizeText(bytes), text) << bytes;
}

TEST(FileInfo, NamesAndTypes) {
    const std::array<const char *, 3> rows[] = {
        {"/videos/cam 1/clip.mp4", "clip.mp4", "mp4"},
        {"/videos/recording", "recording", "recording"},    // no period: the whole name
        {"/videos/day.2026.264", "day.2026.264", "264"},    // two periods: after the last
        {"plain.avi", "plain.avi", "avi"},
    };
    for (const auto &[path, name, type] : rows) {
        EXPECT_EQ(CFileInfoDlg::NameOf(path), name);
        EXPECT_EQ(CFileInfoDlg::TypeOf(name), type);
    }
}

// The fields of an open file, a 3 GiB one among them, and of nothing; no file stays open.
TEST(FileInfo, ShowsTheOpenFile) {
    TempFolder dir;
    const std::string path = (dir.path() / "cam 2.day.mp4").string();
    std::ofstream{path}.close();
    std::filesystem::resize_file(path, 3ull << 30);  // sparse
    CFileInfoDlg::OpenFile file;
    file.strPath = std::filesystem::path(path).wstring();
    file.nWidth = 704;
    file.nHeight = 576;
    file.nFrameRate = 25;
    const int before = OpenDescriptors();
    for (int i = 0; i < 5; ++i) {
        CFileInfoDlg dialog(nullptr, &file);
        EXPECT_EQ(dialog.objectName(), "285");
        EXPECT_EQ(dialog.windowTitle(), "File Infomation");
        EXPECT_EQ(dialog.FieldText(CFileInfoDlg::IDC_NAME), "cam 2.day.mp4");
        EXPECT_EQ(dialog.FieldText(CFileInfoDlg::IDC_TYPE), "mp4");
        EXPECT_EQ(dialog.FieldText(CFileInfoDlg::IDC_SIZE), "3072.00 MB");
        EXPECT_EQ(dialog.FieldText(CFileInfoDlg::IDC_PATH).toStdString(), path);
        EXPECT_EQ(dialog.FieldText(CFileInfoDlg::IDC_RESOLUTION), "704 * 576");
        EXPECT_EQ(dialog.FieldText(CFileInfoDlg::IDC_FRAME_RATE), "25 fps");
        EXPECT_EQ(dialog.FieldText(CFileInfoDlg::IDC_LABEL_SIZE), "File Size:");
    }
    EXPECT_EQ(OpenDescriptors(), before);

    // Nothing decoded yet; a file that has gone.
    file.nFrameRate = 0;
    file.strPath = (dir.path() / "gone.mp4").wstring();
    CFileInfoDlg gone(nullptr, &file);
    EXPECT_EQ(gone.FieldText(CFileInfoDlg::IDC_FRAME_RATE), "Frame rate less than 1");
    EXPECT_EQ(gone.FieldText(CFileInfoDlg::IDC_SIZE), "0 B");
    // Without a player core the value fields stay empty.
    CFileInfoDlg none(nullptr, nullptr);
    EXPECT_EQ(none.FieldText(CFileInfoDlg::IDC_NAME), "");
    EXPECT_EQ(none.FieldText(CFileInfoDlg::IDC_SIZE), "");
    EXPECT_EQ(none.FieldText(CFileInfoDlg::IDC_LABEL_NAME), "File Name:");
}

// File Information opens the modal dialog only while a file is open, with the window's facts.
TEST(FileInfo, MainWindowCommand) {
    TempFolder settings;
    korvex::SettingsStore store(settings.path());
    ASSERT_TRUE(store.open() && store.setNumber("Korvex Language", 2));
    CKorvexDlg main(nullptr, settings.path());
    main.show();
    QStringList seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<CFileInfoDlg *>(QApplication::activeModalWidget())) {
            seen << dialog->windowTitle() << dialog->FieldText(CFileInfoDlg::IDC_NAME)
                 << dialog->FieldText(CFileInfoDlg::IDC_RESOLUTION) << dialog->FieldText(CFileInfoDlg::IDC_FRAME_RATE);
            dialog->accept();
        }
    });
    poll.start(20);
    main.OnCommand(korvex::cmd::ID_FILE_INFO);
    QTest::qWait(100);
    EXPECT_TRUE(seen.isEmpty());  // nothing open

    const std::string rec = korvex::test::makeRecording({"--seconds", "4", "--size", "320x240", "--fps", "25"});
    main.OpenFromCommandLine(QString::fromStdString(rec));
    WaitFor([&] { return main.FrameRate() != 0; }, 10000);
    main.OnCommand(korvex::cmd::ID_FILE_INFO);
    const QString name = QString::fromStdString(std::filesystem::path(rec).filename().string());
    EXPECT_EQ(seen, (QStringList{"File Information", name, "320 * 240", "25 fps"}));
}
