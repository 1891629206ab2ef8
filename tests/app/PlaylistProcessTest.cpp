// The player program under Xvfb given three recordings on its command line, as a file manager
// gives its selection: they fill the playlist in order, the first plays, and each end of file
// opens the next, the status line naming each in turn (read from the program's diagnostic
// lines), and after the last the first again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "RecordingFixture.h"
#include "TempFolder.h"

namespace {

bool OnPath(const char *program) {
    return korvex::test::runProcess({"sh", "-c", std::string("command -v ") + program}).status == 0;
}

std::string Quoted(const std::string &s) { return "'" + s + "'"; }

}  // namespace

TEST(PlaylistProcess, UnderXvfbThreeRecordingsOnTheCommandLinePlayOneAfterTheOther) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run missing";
    const std::string &rec = korvex::test::makeRecording({"--seconds", "2", "--size", "176x144", "--gop", "10"});
    ASSERT_FALSE(rec.empty());
    TempFolder tmp;
    std::vector<std::string> files;
    for (const char *name : {"north gate.mp4", "lobby.mp4", "yard.264"}) {
        files.push_back((tmp.path() / name).string());
        std::filesystem::copy_file(rec, files.back());
    }
    const std::string log = (tmp.path() / "stderr.txt").string();
    // The player runs until its playlist has come round to the first file again (at most a
    // minute, whatever the machine's load), then is closed as a session ends it.
    const std::string script =
        "XDG_CONFIG_HOME=" + Quoted(tmp.path().string()) + " KORVEX_DEBUG=1 QT_QPA_PLATFORM=xcb " +
        Quoted(KORVEX_PLAYER_PATH) + " " + Quoted(files[0]) + " " + Quoted(files[1]) + " " + Quoted(files[2]) +
        " 2>" + Quoted(log) + " & pid=$!; i=0; while [ $i -lt 120 ]; do "
        "[ \"$(grep -c 'nCurPlayIndex=0, status=north gate.mp4' " + Quoted(log) + ")\" -ge 2 ] && break; "
        "i=$((i+1)); sleep 0.5; done; kill -TERM $pid; wait $pid";
    const auto result = korvex::test::runProcess(
        {"xvfb-run", "-a", "-n", "211", "-s", "-screen 0 1024x768x24", "sh", "-c", script});
    // Closed by the signal without a crash, a hang or a leak report.
    EXPECT_EQ(result.status, 0) << result.err;

    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> shown;
    const std::regex line(R"(CKorvexDlg::Open\w+\(\) nCurPlayIndex=(\d+), status=([^\n]*))");
    const std::string all = text.str();
    for (std::sregex_iterator it(all.begin(), all.end(), line), end; it != end; ++it)
        shown.push_back((*it)[1].str() + " " + (*it)[2].str());
    const std::vector<std::string> expected{"0 north gate.mp4", "1 lobby.mp4", "2 yard.264", "0 north gate.mp4"};
    ASSERT_GE(shown.size(), expected.size()) << all;
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 4), expected) << all;
}
