// korvex-rec as a program: exit status, messages, and never damaging an existing file.
#include "PsWalker.h"
#include "RecordingFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace korvex::test;
namespace fs = std::filesystem;

namespace {

// Counts every entry directly inside the folder, files and folders alike, without descending into
// them.
int countEntries(const std::string &dir) {
  int n = 0;
  for ([[maybe_unused]] const auto &e : fs::directory_iterator(dir)) ++n;
  return n;
}

// True only when the text's single newline is its last character. find returns the first '\n', so
// "bad\n" passes while "a\nb\n" and "a" fail.
bool oneLine(const std::string &text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

}  // namespace

// No arguments, an unknown codec, an unknown option and a key too short for --encrypt each count
// as usage errors. --help alone exits 0 and prints its usage to standard output.
TEST(CommandLine, UsageErrorsExitWithOneAndOneLine) {
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{}, {"--codec", "vp9", "x.mp4"}, {"--frobnicate", "x.mp4"}, {"--encrypt", "abc", "x.mp4"}}) {
    const ProcessResult r = runRecorder(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(oneLine(r.err)) << r.err;
  }
  const ProcessResult help = runRecorder({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: korvex-rec"), std::string::npos);
}

TEST(CommandLine, FailuresExitWithTwoAndLeaveTheOutputAlone) {
  const std::string dir = tempPath("-dir");
  fs::create_directories(dir);
  const std::string existing = dir + "/keep.mp4";
  std::ofstream(existing) << "precious";

  struct Case {
    std::vector<std::string> args;
    std::string output;
  };
  const std::string text = dir + "/notes.txt";
  std::ofstream(text) << "not a video\n";
  // The cases are a missing input, an input that is not video, an output inside a folder that does
  // not exist, and an output that is itself a folder. Each must exit with 2.
  const Case cases[] = {
      {{"--input", dir + "/missing.mkv"}, existing},
      {{"--input", text}, existing},
      {{}, dir + "/no/such/folder/out.mp4"},
      {{}, dir},  // a folder
  };
  for (const Case &c : cases) {
    auto args = c.args;
    // The shared length and size options go after the case's own, and the output path comes last.
    args.insert(args.end(), {"--seconds", "0.2", "--size", "176x144", c.output});
    const ProcessResult r = runRecorder(args);
    EXPECT_EQ(r.status, 2) << c.output;
    EXPECT_TRUE(oneLine(r.err)) << r.err;
  }
  // Two of the failing runs named keep.mp4 as their output, yet its content must be unchanged.
  std::ifstream in(existing);
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "precious");
  // No temporary files left behind.
  EXPECT_EQ(countEntries(dir), 2);

  // A finished recording replaces the file.
  const ProcessResult ok = runRecorder({"--seconds", "0.2", "--size", "176x144", existing});
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.err, "");
  EXPECT_GT(fs::file_size(existing), 1000u);
  EXPECT_EQ(countEntries(dir), 2);
  // The replaced file must still be readable by its owner.
  EXPECT_EQ((fs::status(existing).permissions() & fs::perms::owner_read), fs::perms::owner_read);
}
