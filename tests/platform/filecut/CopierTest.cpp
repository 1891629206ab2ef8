// The clip copier on files of known bytes: what it copies (header, whole blocks, tail, 64-bit
// offsets), what it refuses before creating anything (the source itself through any name, a
// folder, an empty selection, too little free space), and that a cut that fails or is
// cancelled leaves neither a partial clip nor a temporary file, and an older clip untouched.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ClipCopier.h"
#include "korvex/FreeSpace.h"

namespace fs = std::filesystem;
using namespace korvex::filecut;

namespace {

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Bytes that differ from place to place, so a copy from the wrong offset shows.
std::string Pattern(std::size_t size, unsigned seed = 7) {
    std::mt19937 random(seed);
    std::string s(size, '\0');
    for (char &c : s) c = static_cast<char>(random());
    return s;
}

constexpr std::uint32_t kHead = 40;

class ClipCopier : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "korvex-filecut-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(tmpl.data()));
        m_dir = tmpl;
    }
    void TearDown() override {
        korvex::SetFreeSpaceHook({});
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string Path(const std::string &name) const { return (m_dir / name).string(); }
    // A recording-like file: "4ZRZ" and the rest of a 40-byte header (or none), then payload.
    std::string MakeSource(std::size_t payload, bool magic = true) {
        std::string bytes = magic ? "4ZRZ" + std::string(kHead - 4, '\x11') : std::string();
        bytes += Pattern(payload);
        WriteAll(Path("source.mp4"), bytes);
        m_source = bytes;
        EXPECT_TRUE(m_src.Open(Path("source.mp4")));
        return bytes;
    }
    CutResult Cut(std::uint64_t start, std::uint64_t end, const std::string &output, CCutProgress *progress = nullptr) {
        CutRequest request;
        request.range = {start, end};
        request.nHeaderLength = kHead;
        request.strOutput = output;
        return CopyClip(m_src, request, progress);
    }
    // Files of the folder other than the source and the names given.
    std::vector<std::string> Leftovers(std::initializer_list<std::string> expected = {}) const {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(m_dir)) {
            const std::string name = e.path().filename().string();
            if (name != "source.mp4" && std::find(expected.begin(), expected.end(), name) == expected.end())
                names.push_back(name);
        }
        return names;
    }

    fs::path m_dir;
    std::string m_source;
    CClipSource m_src;
};

}  // namespace

// Whole blocks and tails of every shape, the copy equal to header + range each time.
TEST_F(ClipCopier, CopiesHeaderThenTheRangeInBlocksAndATail) {
    struct Case {
        std::uint64_t start, bytes, blocks;
        std::uint32_t tail;
    };
    const Case cases[] = {
        {1000, 4096, 2, 0},                      // two whole blocks, empty tail
        {1000, 100, 0, 100},                     // no whole block, a tail
        {kHead, 2048 * 512 + 1, 512, 1},         // a whole transfer and one byte
        {5, 2048 * 700 + 2047, 700, 2047},       // more than a transfer; the range starts in the header
    };
    MakeSource(3 << 20);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string out = Path("clip.mp4");
        const CutResult r = Cut(c.start, c.start + c.bytes, out);
        ASSERT_EQ(r.status, CutStatus::Succeeded);
        EXPECT_TRUE(r.bHeaderWritten);
        // A range that began inside the header starts after it: the header appears once.
        const std::uint64_t bodyStart = std::max<std::uint64_t>(c.start, kHead);
        EXPECT_EQ(r.body.nStart, bodyStart);
        const std::uint64_t body = c.start + c.bytes - bodyStart;
        EXPECT_EQ(r.plan.nWholeBlocks, body / 2048);
        EXPECT_EQ(r.plan.nTail, body % 2048);
        if (c.start >= kHead) {
            EXPECT_EQ(r.plan.nWholeBlocks, c.blocks);
            EXPECT_EQ(r.plan.nTail, c.tail);
        }
        EXPECT_EQ(ReadAll(out), m_source.substr(0, kHead) + m_source.substr(bodyStart, body));
        EXPECT_EQ(r.nBytesWritten, kHead + body);
        EXPECT_TRUE(Leftovers({"clip.mp4"}).empty());
    }
}

TEST_F(ClipCopier, SourceWithoutMagicIsCutWithoutHeader) {
    MakeSource(100000, false);
    const CutResult r = Cut(5000, 9100, Path("clip.mp4"));
    ASSERT_EQ(r.status, CutStatus::Succeeded);
    EXPECT_FALSE(r.bHeaderWritten);
    EXPECT_EQ(ReadAll(Path("clip.mp4")), m_source.substr(5000, 4100));
}

TEST_F(ClipCopier, RangesFromKeyFrameRecords) {
    SPLAY_FRAME_POS start{}, end{};
    start.nFilePos = -1;  // 0xFFFFFFFF: the low field is unsigned for the offset
    start.nFilePosHigh = 1;
    end.nFilePos = 0x10;
    end.nFilePosHigh = 2;
    EXPECT_EQ(KeyFrameOffset(start), 0x1FFFFFFFFull);
    const ClipRange both = RangeFromKeyFrames(&start, &end, 1);
    EXPECT_EQ(both.nStart, 0x1FFFFFFFFull);
    EXPECT_EQ(both.nEnd, 0x200000010ull);
    EXPECT_EQ(both.Bytes(), 0x11);
    // No key frame after the end: to the end of the source; none at or before the start: from 0.
    const ClipRange open = RangeFromKeyFrames(nullptr, nullptr, 5ull << 32);
    EXPECT_EQ(open.nStart, 0u);
    EXPECT_EQ(open.nEnd, 5ull << 32);
}

// Refused before anything is created, the source unchanged: the outcome and the folder after it.
TEST_F(ClipCopier, RefusalsCreateNothing) {
    MakeSource(50000);
    ASSERT_EQ(::symlink(Path("source.mp4").c_str(), Path("link.mp4").c_str()), 0);
    ASSERT_EQ(::link(Path("source.mp4").c_str(), Path("hard.mp4").c_str()), 0);
    fs::create_directory(Path("folder.mp4"));
    fs::create_directory(Path("sub"));
    struct Case {
        const char *what;
        std::uint64_t start, end;
        std::string output;
        CutStatus status;
    };
    const Case cases[] = {
        {"the source itself", 1000, 9000, Path("source.mp4"), CutStatus::CreateFileFailed},
        {"a symbolic link to it", 1000, 9000, Path("link.mp4"), CutStatus::CreateFileFailed},
        {"a hard link to it", 1000, 9000, Path("hard.mp4"), CutStatus::CreateFileFailed},
        {"the source through another path", 1000, 9000, Path("sub/../source.mp4"), CutStatus::CreateFileFailed},
        {"a folder", 1000, 9000, Path("folder.mp4"), CutStatus::CreateFileFailed},
        {"a missing folder", 1000, 9000, Path("none/clip.mp4"), CutStatus::CreateFileFailed},
        {"equal key frames", 9000, 9000, Path("clip.mp4"), CutStatus::StartNotBeforeEnd},
        {"the end before the start", 9000, 1000, Path("clip.mp4"), CutStatus::StartNotBeforeEnd},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Cut(c.start, c.end, c.output).status, c.status);
        EXPECT_EQ(ReadAll(Path("source.mp4")), m_source);
        EXPECT_EQ(Leftovers({"link.mp4", "hard.mp4", "folder.mp4", "sub"}), std::vector<std::string>{});
    }
    EXPECT_TRUE(fs::is_empty(Path("folder.mp4")));
}

// The free bytes must exceed the bytes to copy plus the header length; the query is asked
// about the output path.
TEST_F(ClipCopier, FreeSpaceMustExceedTheClip) {
    MakeSource(50000);
    const std::uint64_t n = 4000;
    std::string asked;
    for (const auto &[free, status] : {std::pair{n + kHead, CutStatus::DiskNotEnough},
                                       std::pair{n + kHead + 1, CutStatus::Succeeded}, std::pair{std::uint64_t{0}, CutStatus::DiskNotEnough}}) {
        korvex::SetFreeSpaceHook([&, free = free](const std::string &path) {
            asked = path;
            return free;
        });
        EXPECT_EQ(Cut(1000, 1000 + n, Path("clip.mp4")).status, status) << free;
        EXPECT_EQ(asked, Path("clip.mp4"));
    }
    // Without the hook the real file system answers.
    korvex::SetFreeSpaceHook({});
    EXPECT_GT(korvex::FreeDiskBytes(Path("no/such/folder/clip.mp4")), 0u);
}

// A cut that fails half way, or is cancelled, leaves nothing behind and an older clip of the
// same name as it was.
TEST_F(ClipCopier, FailuresLeaveNothingBehind) {
    MakeSource(4 << 20);
    WriteAll(Path("clip.mp4"), "older clip");

    // The source ends before the range does.
    EXPECT_EQ(Cut(1000, (4 << 20) + 100000, Path("clip.mp4")).status, CutStatus::ReadFailed);
    EXPECT_EQ(ReadAll(Path("clip.mp4")), "older clip");
    EXPECT_TRUE(Leftovers({"clip.mp4"}).empty());

    // Writes fail past 1 MiB, as on a full disk.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1 << 20;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const CutResult r = Cut(1000, 3 << 20, Path("clip.mp4"));
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, previous);
    EXPECT_EQ(r.status, CutStatus::WriteFailed);
    EXPECT_FALSE(r.strTempFile.empty());
    EXPECT_FALSE(fs::exists(r.strTempFile));
    EXPECT_EQ(ReadAll(Path("clip.mp4")), "older clip");
    EXPECT_TRUE(Leftovers({"clip.mp4"}).empty());

    // Cancelled while it copies.
    CCutProgress progress;
    CutRequest request;
    request.range = {1000, 3 << 20};
    request.nHeaderLength = kHead;
    request.strOutput = Path("clip.mp4");
    request.onWritten = [&](const std::uint8_t *, std::size_t) { progress.RequestCancel(); };
    EXPECT_EQ(CopyClip(m_src, request, &progress).status, CutStatus::Cancelled);
    EXPECT_EQ(ReadAll(Path("clip.mp4")), "older clip");
    EXPECT_TRUE(Leftovers({"clip.mp4"}).empty());

    // A source that is not open is not read.
    CClipSource closed;
    EXPECT_FALSE(closed.Open(""));
    EXPECT_FALSE(closed.Open(Path("sub-missing.mp4")));
    request.onWritten = nullptr;
    EXPECT_EQ(CopyClip(closed, request, nullptr).status, CutStatus::ReadFailed);
}

// A finished clip replaces an older one, with the usual permissions, and the progress ends
// at 100.
TEST_F(ClipCopier, FinishedClipReplacesTheOldOne) {
    MakeSource(3 << 20);
    WriteAll(Path("clip.mp4"), "older clip");
    const mode_t mask = ::umask(022);
    CCutProgress progress;
    const CutResult r = Cut(kHead, 3 << 20, Path("clip.mp4"), &progress);
    ::umask(mask);
    ASSERT_EQ(r.status, CutStatus::Succeeded);
    EXPECT_EQ(ReadAll(Path("clip.mp4")), m_source.substr(0, 3 << 20));
    EXPECT_EQ(progress.Percent(), 100);
    EXPECT_EQ(fs::status(Path("clip.mp4")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(Leftovers({"clip.mp4"}).empty());
    EXPECT_EQ(std::u16string(CutStatusText(r.status)->def), u"File cutting successful.");
    EXPECT_EQ(CutStatusText(CutStatus::Cancelled), nullptr);
}
