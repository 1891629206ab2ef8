// Every writer of the product under the one writing rule, run as a user runs it: the target is
// an input (itself, through a symbolic link, a hard link or "dir/../name"), a link to an
// unrelated file, an existing file (refused without --overwrite, replaced whole with it), a
// disk that fills up, an input that cannot be read, and the program interrupted in the middle
// of its write. In every row the inputs and unrelated files keep their SHA-256, an older target
// is untouched or replaced whole, and no temporary file is left behind.
#include <gtest/gtest.h>
#include <nettle/sha2.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Process.h"
#include "RecordingFixture.h"
#include "korvex/SettingsStore.h"
#include "korvex/TemporaryFile.h"

namespace fs = std::filesystem;
using korvex::test::ProcessResult;
using korvex::test::runProcess;

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Sha256(const std::string &path) {
    const std::string bytes = ReadAll(path);
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t *>(bytes.data()));
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    std::string hex;
    for (std::uint8_t b : digest) {
        static const char kHex[] = "0123456789abcdef";
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

// The temporary files a folder holds: the writer's ".NAME.XXXXXX.part", and the fixed "NAME.part"
// an older writer used.
std::vector<std::string> Leftovers(const std::string &folder) {
    std::vector<std::string> found;
    for (const auto &e : fs::directory_iterator(folder))
        if (e.path().extension() == ".part") found.push_back(e.path().filename().string());
    return found;
}

// A 16 kHz mono 16-bit WAV file of one second of a tone.
std::string WavFile(const std::string &path) {
    const std::uint32_t samples = 16000, bytes = samples * 2;
    std::string w = "RIFF";
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) w += static_cast<char>(v >> (8 * i));
    };
    put(36 + bytes, 4);
    w += "WAVEfmt ";
    put(16, 4), put(1, 2), put(1, 2), put(16000, 4), put(32000, 4), put(2, 2), put(16, 2);
    w += "data";
    put(bytes, 4);
    for (std::uint32_t i = 0; i < samples; ++i) put(static_cast<std::uint16_t>((i * 37) % 8000), 2);
    WriteAll(path, w);
    return path;
}

// One folder of inputs per test, and the files the rows compare against.
class WriterRules : public ::testing::Test {
public:
    std::string Path(const std::string &name) const { return m_dir + "/" + name; }

protected:
    void SetUp() override {
        m_dir = korvex::test::tempPath("-writers");
        fs::create_directories(m_dir + "/sub");
        const std::string rec = korvex::test::makeRecording({"--seconds", "2", "--size", "160x120", "--gop", "25"});
        ASSERT_FALSE(rec.empty());
        fs::copy_file(rec, Path("a.mp4"));
        fs::copy_file(rec, Path("b.mp4"));
        WavFile(Path("a.wav"));
        // korvex-rec's input: a video file as a camera's export might be.
        ASSERT_EQ(runProcess({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-t",
                              "1", "-c:v", "mpeg4", Path("a.avi")})
                      .status,
                  0);
        WriteAll(Path("unrelated.bin"), std::string(5000, 'u'));
        for (const std::string &name : {"a.mp4", "b.mp4", "a.wav", "a.avi", "unrelated.bin"})
            m_hashes[name] = Sha256(Path(name));
    }

    // Every input and the unrelated file hold what they held.
    void ExpectInputsKept(const std::string &row) {
        for (const auto &[name, hash] : m_hashes) EXPECT_EQ(Sha256(Path(name)), hash) << row << ": " << name;
        EXPECT_TRUE(Leftovers(m_dir).empty()) << row << ": " << Leftovers(m_dir).front();
    }

    std::string m_dir;
    std::map<std::string, std::string> m_hashes;
};

// A program that writes one file from inputs in the folder.
struct Writer {
    const char *name;
    const char *input;       // the input a target may try to replace
    bool hasOverwrite;       // takes --overwrite, and refuses an existing target without it
    std::function<std::vector<std::string>(const WriterRules &, const std::string &target)> argv;
};

std::vector<Writer> Writers() {
    const std::string cli = KORVEX_CLI_PATH;
    return {
        {"snapshot", "a.mp4", true,
         [cli](const WriterRules &t, const std::string &out) {
             return std::vector<std::string>{cli, "snapshot", t.Path("a.mp4"), "--frame", "3", "--format", "bmp", "-o", out};
         }},
        {"cut", "a.mp4", true,
         [cli](const WriterRules &t, const std::string &out) {
             return std::vector<std::string>{cli, "cut", t.Path("a.mp4"), "--from", "0", "--to", "1", "-o", out, "--manifest"};
         }},
        {"merge", "b.mp4", true,
         [cli](const WriterRules &t, const std::string &out) {
             return std::vector<std::string>{cli, "merge", out, t.Path("a.mp4"), t.Path("b.mp4")};
         }},
        {"to-avi", "a.mp4", true,
         [cli](const WriterRules &t, const std::string &out) {
             return std::vector<std::string>{cli, "to-avi", t.Path("a.mp4"), out};
         }},
        {"wav2g722", "a.wav", true,
         [cli](const WriterRules &t, const std::string &out) {
             return std::vector<std::string>{cli, "wav2g722", t.Path("a.wav"), out};
         }},
        // A file manager names the thumbnail's target and may replace an older thumbnail.
        {"thumbnail", "a.mp4", false,
         [](const WriterRules &t, const std::string &out) {
             return std::vector<std::string>{KORVEX_THUMBNAIL_PATH, "-s", "64", t.Path("a.mp4"), out};
         }},
        {"korvex-rec", "a.avi", false,
         [](const WriterRules &t, const std::string &out) {
             return std::vector<std::string>{korvex::test::recorderPath(), "--input", t.Path("a.avi"), "--seconds", "1", out};
         }},
    };
}

std::vector<std::string> WithOverwrite(std::vector<std::string> argv, const Writer &w) {
    if (w.hasOverwrite) argv.push_back("--overwrite");
    return argv;
}

// The target is one of the inputs, by any path: refused, nothing created, the input whole.
TEST_F(WriterRules, NoWriterReplacesItsInput) {
    for (const Writer &w : Writers()) {
        const std::string input = Path(w.input);
        const std::string symlink = Path("sub/link-to-input"), hardlink = Path("sub/hard-link");
        ASSERT_EQ(::symlink(input.c_str(), symlink.c_str()), 0);
        ASSERT_EQ(::link(input.c_str(), hardlink.c_str()), 0);
        for (const std::string &target : {input, symlink, hardlink, m_dir + "/sub/../" + w.input}) {
            const std::string row = std::string(w.name) + " -> " + target;
            const ProcessResult r = runProcess(WithOverwrite(w.argv(*this, target), w));
            EXPECT_NE(r.status, 0) << row;
            EXPECT_NE(r.err.find("input"), std::string::npos) << row << "\n" << r.err;
            ExpectInputsKept(row);
        }
        EXPECT_TRUE(fs::is_symlink(symlink)) << w.name;
        fs::remove(symlink);
        fs::remove(hardlink);
    }
}

// A link at the target to an unrelated file: with permission to replace, the link itself is
// replaced by the new file; the file it pointed to keeps its bytes.
TEST_F(WriterRules, ALinkAtTheTargetIsReplacedNeverFollowed) {
    for (const Writer &w : Writers()) {
        const std::string target = Path("sub/out-link");
        ASSERT_EQ(::symlink(Path("unrelated.bin").c_str(), target.c_str()), 0);
        const ProcessResult r = runProcess(WithOverwrite(w.argv(*this, target), w));
        EXPECT_EQ(r.status, 0) << w.name << "\n" << r.err;
        EXPECT_FALSE(fs::is_symlink(target)) << w.name;
        EXPECT_GT(fs::file_size(target), 0u) << w.name;
        ExpectInputsKept(w.name);
        fs::remove_all(m_dir + "/sub");
        fs::create_directories(m_dir + "/sub");
    }
}

// An existing file: the command line refuses it without --overwrite (exit 2, the file named and
// unchanged) and replaces it whole with it.
TEST_F(WriterRules, TheCommandLineReplacesOnlyWhenAsked) {
    for (const Writer &w : Writers()) {
        if (!w.hasOverwrite) continue;
        const std::string target = Path("sub/existing.out");
        WriteAll(target, "an older file");
        ProcessResult r = runProcess(w.argv(*this, target));
        EXPECT_EQ(r.status, 2) << w.name << "\n" << r.err;
        EXPECT_NE(r.err.find(target), std::string::npos) << w.name << "\n" << r.err;
        EXPECT_NE(r.err.find("--overwrite"), std::string::npos) << w.name << "\n" << r.err;
        EXPECT_TRUE(ReadAll(target) == "an older file") << w.name;
        r = runProcess(WithOverwrite(w.argv(*this, target), w));
        EXPECT_EQ(r.status, 0) << w.name << "\n" << r.err;
        EXPECT_GT(fs::file_size(target), 100u) << w.name;
        ExpectInputsKept(w.name);
        fs::remove_all(m_dir + "/sub");
        fs::create_directories(m_dir + "/sub");
    }
}

// A write that fails part-way (a full disk, through the file-size limit; an input that cannot
// be read, where the writer reads the input itself) leaves the older target as it was.
TEST_F(WriterRules, AFailedWriteLeavesTheOlderTarget) {
    for (const Writer &w : Writers()) {
        const std::string target = Path("sub/older.out");
        const std::string older(150, 'o');
        WriteAll(target, older);
        // Under the limit the older file fits; the new output never does.
        const ProcessResult full = runProcess([&] {
            std::vector<std::string> argv{"prlimit", "--fsize=200", "--"};
            for (const std::string &a : WithOverwrite(w.argv(*this, target), w)) argv.push_back(a);
            return argv;
        }());
        EXPECT_NE(full.status, 0) << w.name << "\n" << full.err;
        EXPECT_EQ(full.signal, 0) << w.name;
        EXPECT_TRUE(ReadAll(target) == older) << w.name;
        ExpectInputsKept(std::string(w.name) + " on a full disk");
    }
    // The clip copier reads its source itself.
    const std::string target = Path("sub/older.out");
    const ProcessResult r = runProcess({"env", "KORVEX_TEST_READ_ERROR_AT=5000", KORVEX_CLI_PATH, "cut", Path("a.mp4"),
                                        "--from", "0", "--to", "1", "-o", target, "--overwrite"});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(ReadAll(target), std::string(150, 'o'));
    ExpectInputsKept("cut with a read error");
}

// Interrupted in the middle of the write (a stalled disk holds it there), every program removes
// its temporary file; the older target stays.
TEST_F(WriterRules, AnInterruptedWriterLeavesNothingBehind) {
    for (const Writer &w : Writers()) {
        for (int sig : {SIGINT, SIGTERM}) {
            const std::string row = std::string(w.name) + (sig == SIGINT ? " SIGINT" : " SIGTERM");
            const std::string target = Path("sub/older.out");
            WriteAll(target, "older");
            std::vector<std::string> argv{"env", "KORVEX_TEST_WRITE_STALL_MS=3000"};
            for (const std::string &a : WithOverwrite(w.argv(*this, target), w)) argv.push_back(a);
            bool signalled = false;
            const ProcessResult r = runProcess(argv, [&](pid_t pid) {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (std::chrono::steady_clock::now() < deadline && ::kill(pid, 0) == 0) {
                    if (!Leftovers(m_dir + "/sub").empty()) {
                        ::kill(pid, sig);
                        signalled = true;
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
            EXPECT_TRUE(signalled) << row << "\n" << r.err;
            EXPECT_NE(r.status, 0) << row;
            EXPECT_TRUE(ReadAll(target) == "older") << row;
            EXPECT_TRUE(Leftovers(m_dir + "/sub").empty()) << row;
            ExpectInputsKept(row);
            // A row that failed leaves nothing for the next to find.
            fs::remove_all(m_dir + "/sub");
            fs::create_directories(m_dir + "/sub");
        }
    }
}

// The writer itself: what it refuses and why, a unique temporary name each time, and a cancel
// that leaves an older file alone.
TEST_F(WriterRules, TheWriterRefusesAndCancels) {
    using korvex::WriteError;
    using korvex::WriteRules;
    const std::string input = Path("a.wav"), older = Path("sub/older.out");
    WriteAll(older, "older");
    ASSERT_EQ(::symlink(input.c_str(), Path("sub/link").c_str()), 0);
    ASSERT_EQ(::symlink(Path("a.mp4").c_str(), Path("sub/link-elsewhere").c_str()), 0);
    const struct {
        std::string target;
        WriteRules rules;
        WriteError expected;
    } rows[] = {
        {input, WriteRules().Input(input), WriteError::TargetIsInput},
        {Path("sub/link"), WriteRules().Input(input), WriteError::TargetIsInput},
        {Path("sub/../a.wav"), WriteRules().Input(input), WriteError::TargetIsInput},
        // An input named by a link is protected from a write over that link too.
        {Path("sub/link"), WriteRules().Input(Path("sub/link")), WriteError::TargetIsInput},
        {older, WriteRules().ReplaceExisting(false), WriteError::TargetExists},
        {Path("sub/link-elsewhere"), WriteRules().ReplaceExisting(false), WriteError::TargetExists},
        {Path("sub"), WriteRules(), WriteError::TargetIsFolder},
        {Path("sub/"), WriteRules(), WriteError::TargetIsFolder},
        {Path("no-such-folder/x"), WriteRules(), WriteError::CannotCreate},
        {Path("sub/new.out"), WriteRules().Input(input).ReplaceExisting(false), WriteError::None},
    };
    for (const auto &row : rows) {
        korvex::CTemporaryFile file(row.target, row.rules);
        EXPECT_EQ(file.Error(), row.expected) << row.target;
        EXPECT_EQ(file.IsOpen(), row.expected == WriteError::None) << row.target;
    }
    ExpectInputsKept("the writer's refusals");

    korvex::CTemporaryFile one(older), two(older);
    ASSERT_TRUE(one.IsOpen() && two.IsOpen());
    EXPECT_NE(one.Path(), two.Path());
    EXPECT_TRUE(one.Write("new", 3));
    one.Discard();
    two.Discard();
    EXPECT_EQ(ReadAll(older), "older");
    EXPECT_TRUE(Leftovers(m_dir + "/sub").empty());

    // A target that appears while the file is written is not replaced without permission.
    korvex::CTemporaryFile late(Path("sub/late.out"), WriteRules().ReplaceExisting(false));
    ASSERT_TRUE(late.IsOpen());
    WriteAll(Path("sub/late.out"), "came first");
    EXPECT_TRUE(late.Write("mine", 4));
    EXPECT_FALSE(late.Commit());
    EXPECT_EQ(late.Error(), WriteError::TargetExists);
    EXPECT_EQ(ReadAll(Path("sub/late.out")), "came first");
    EXPECT_TRUE(Leftovers(m_dir + "/sub").empty());
}

// The settings file is written by the same rule: private, and a link at its place is replaced
// rather than followed.
TEST_F(WriterRules, TheSettingsStoreWritesByTheRule) {
    const std::string folder = Path("config");
    fs::create_directories(folder);
    const std::string file = folder + "/Korvex.conf";
    ASSERT_EQ(::symlink(Path("unrelated.bin").c_str(), file.c_str()), 0);
    korvex::SettingsStore store(folder);
    ASSERT_TRUE(store.open());
    ASSERT_TRUE(store.setNumber("Korvex Language", 2));
    EXPECT_FALSE(fs::is_symlink(file));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(Leftovers(folder).empty());
    ExpectInputsKept("settings");
}

}  // namespace
