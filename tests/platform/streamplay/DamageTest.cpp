// Damaged recordings: what verify, snapshot, info and the cut manifest say about them must be
// true. Each recording kind gets each kind of damage a copy made or carried goes through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "MediaFiles.h"

using namespace korvex::test;

namespace {

using Bytes = std::vector<std::uint8_t>;

const char kKey[] = "abcdefghijklmnop";

std::string cli(const std::string &args, int *status) {
    return run(std::string("'") + KORVEX_CLI_PATH + "' " + args + " 2>/dev/null", status);
}

std::size_t find(const Bytes &b, const std::vector<std::uint8_t> &what, std::size_t from) {
    auto it = std::search(b.begin() + static_cast<std::ptrdiff_t>(from), b.end(), what.begin(), what.end());
    return it == b.end() ? std::string::npos : static_cast<std::size_t>(it - b.begin());
}

const std::vector<std::uint8_t> kVideoPes = {0, 0, 1, 0xE0};
const std::vector<std::uint8_t> kMetadataTag = {'K', 'V', 'M', 'D'};

// A month, day and hour no clock has, written over the time record of the metadata that
// follows `from`.
void breakTimeRecord(Bytes &b, std::size_t from) {
    const std::size_t at = find(b, kMetadataTag, from);
    ASSERT_NE(at, std::string::npos);
    const std::size_t record = at + 10;
    ASSERT_EQ(b[record], 1);  // the time record comes first
    b[record + 5] = 15;
    b[record + 6] = 100;
    b[record + 7] = 189;
}

enum class Damage { ZeroedBlock, CutInPacket, FlippedBit, BrokenTime };
const std::map<Damage, const char *> kDamageNames = {{Damage::ZeroedBlock, "zeroed 4 KiB block"},
                                                     {Damage::CutInPacket, "cut inside a video packet"},
                                                     {Damage::FlippedBit, "flipped bit in a slice"},
                                                     {Damage::BrokenTime, "broken time record"}};

Bytes damaged(Bytes b, Damage d) {
    const std::size_t n = b.size();
    switch (d) {
    case Damage::ZeroedBlock: {
        const std::size_t at = n / 2 / 4096 * 4096;
        std::fill(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 4096), 0);
        break;
    }
    case Damage::CutInPacket:
        b.resize(find(b, kVideoPes, n * 7 / 10) + 300);
        break;
    case Damage::FlippedBit: {
        const std::size_t at = find(b, kVideoPes, n / 2);
        b[at + 9 + b[at + 8] + 120] ^= 0x10;  // into the payload, past the PES header
        break;
    }
    case Damage::BrokenTime:
        breakTimeRecord(b, n / 2);
        break;
    }
    return b;
}

struct Kind {
    const char *name;
    std::string options;
    bool encrypted;
};
const std::vector<Kind> &kinds() {
    static const std::vector<Kind> k = {
        {"clear H.264", "--size 320x240 --gop 25 --seconds 4", false},
        {"H.265 with B-frames", "--size 320x240 --gop 25 --seconds 4 --codec h265 --bframes 2", false},
        {"encrypted", std::string("--size 320x240 --gop 25 --seconds 4 --encrypt ") + kKey, true},
        {"unaligned H.265", "--size 320x240 --gop 25 --seconds 4 --codec h265 --unaligned", false},
        {"with metadata", "--size 320x240 --gop 25 --seconds 4 --ivs --md", false},
    };
    return k;
}

std::string keyArg(const Kind &k) { return k.encrypted ? std::string(" --key ") + kKey : std::string(); }

struct DamagedCopy {
    std::string kindName, damageName, path, key;
    Damage damage;
};

const std::vector<DamagedCopy> &damagedCopies() {
    static const std::vector<DamagedCopy> copies = [] {
        std::vector<DamagedCopy> v;
        int i = 0;
        for (const Kind &k : kinds()) {
            const Bytes whole = readFile(record(k.options));
            for (const auto &[d, name] : kDamageNames) {
                const std::string path = tempDir() + "/damaged-" + std::to_string(i++) + ".mp4";
                writeFile(path, damaged(whole, d));
                v.push_back({k.name, name, path, keyArg(k), d});
            }
        }
        return v;
    }();
    return copies;
}

// The verdict lines: the damaged ranges and the result.
std::string verdict(const std::string &out) {
    std::string v;
    std::size_t at = 0;
    while ((at = out.find('\n', at)) != std::string::npos) {
        const std::size_t next = out.find('\n', at + 1);
        const std::string line = out.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        if (line.rfind("damaged:", 0) == 0 || line.rfind("result:", 0) == 0) v += line + "\n";
        at = next;
        if (at == std::string::npos) break;
    }
    return v;
}

// A whole recording of every kind says whole; every damaged copy says damaged and names a
// stretch, with the same answer on every run and at every thread count.
TEST(Damage, VerifyFindsEveryDamageTheSameWayEveryTime) {
    constexpr int kRuns = 2;
    for (const Kind &k : kinds()) {
        int st = -1;
        const std::string out = cli("verify '" + record(k.options) + "'" + keyArg(k), &st);
        EXPECT_EQ(st, 0) << k.name << "\n" << out;
        EXPECT_NE(out.find("frames: 100\nintact: 100\n"), std::string::npos) << k.name << "\n" << out;
    }
    for (const DamagedCopy &c : damagedCopies()) {
        SCOPED_TRACE(std::string(c.kindName) + ", " + c.damageName);
        int st = -1;
        const std::string first = verdict(cli("verify '" + c.path + "' --threads 1" + c.key, &st));
        EXPECT_EQ(st, 1) << first;
        EXPECT_NE(first.find("damaged: frames "), std::string::npos) << first;
        EXPECT_NE(first.find("result: damaged\n"), std::string::npos) << first;
        for (int run = 0; run < kRuns; ++run)
            for (const char *threads : {" --threads 1", ""})
                EXPECT_EQ(verdict(cli("verify '" + c.path + "'" + threads + c.key, &st)), first) << threads;
        EXPECT_EQ(verdict(cli("verify '" + c.path + "' --threads 4" + c.key, &st)), first);
    }
}

// A snapshot shows the frame asked for, or fails naming it; with --nearest it takes an intact
// frame and says which. The number drawn into the picture is the judge.
TEST(Damage, SnapshotNeverShowsAnotherFrameUnderTheNumberAskedFor) {
    const std::string out = tempDir() + "/damage-snap.bmp";
    for (const DamagedCopy &c : damagedCopies()) {
        if (c.damage == Damage::BrokenTime) continue;
        SCOPED_TRACE(std::string(c.kindName) + ", " + c.damageName);
        int refused = 0;
        for (unsigned frame : {47u, 50u, 53u, 62u, 70u, 75u, 99u}) {
            std::remove(out.c_str());
            int st = -1;
            const std::string said =
                cli("snapshot '" + c.path + "' --frame " + std::to_string(frame) + " --format bmp --overwrite -o '" + out + "'" + c.key, &st);
            if (st == 0) {
                EXPECT_EQ(said, "frame: " + std::to_string(frame) + "\n");
                EXPECT_EQ(frameNumberInBmp(readFile(out)), static_cast<int>(frame)) << frame;
                continue;
            }
            EXPECT_TRUE(readFile(out).empty()) << frame;
            // Past what the index found (after a cut, or frames lost before the end): not in the file.
            if (st == 2) continue;
            ++refused;
            EXPECT_EQ(st, 1) << frame;
            const std::string why = run(std::string("'") + KORVEX_CLI_PATH + "' snapshot '" + c.path + "' --frame " +
                                        std::to_string(frame) + " --format bmp --overwrite -o '" + out + "'" + c.key + " 2>&1 >/dev/null");
            EXPECT_NE(why.find("frame " + std::to_string(frame) + " is damaged"), std::string::npos) << why;
            // --nearest: an intact frame, named as the one it is (or, when none is found, the same
            // clear failure).
            const std::string near = cli("snapshot '" + c.path + "' --frame " + std::to_string(frame) +
                                             " --nearest --format bmp --overwrite -o '" + out + "'" + c.key, &st);
            if (st == 1) {
                EXPECT_TRUE(readFile(out).empty()) << frame;
                continue;
            }
            unsigned shown = 0;
            ASSERT_EQ(st, 0) << frame;
            ASSERT_EQ(std::sscanf(near.c_str(), "frame: %u", &shown), 1) << near;
            EXPECT_NE(shown, frame);
            EXPECT_EQ(frameNumberInBmp(readFile(out)), static_cast<int>(shown)) << frame;
        }
        if (c.damage != Damage::CutInPacket) EXPECT_GT(refused, 0);  // the damage lies among the frames asked for
        int st = -1;
        cli("snapshot '" + c.path + "' --frame 10 --format bmp --overwrite -o '" + out + "'" + c.key, &st);
        EXPECT_EQ(st, 0);  // far from the damage, frames are shown as ever
    }
}

// Impossible recorder times (month 15, day 100, hour 189) are damaged metadata: not shown by
// info, not used to locate by time, never written into a manifest; the frames around them
// keep their own times.
TEST(Damage, ImpossibleRecorderTimesAreNeverShownNorUsed) {
    const std::string good = record("--size 320x240 --gop 25 --seconds 4 --start \"2026-03-04 10:20:30\"");
    Bytes b = readFile(good);
    // The records of the key frame 50 and of the last frame.
    std::size_t at = 0;
    for (int frame = 0; frame <= 50; ++frame) at = find(b, kMetadataTag, at) + 1;
    breakTimeRecord(b, at - 1);
    std::size_t last = 0;
    for (std::size_t p = 0; (p = find(b, kMetadataTag, p)) != std::string::npos; ++p) last = p;
    breakTimeRecord(b, last);
    const std::string path = tempDir() + "/broken-times.mp4";
    writeFile(path, b);

    int st = -1;
    const std::string info = cli("info '" + path + "'", &st);
    EXPECT_EQ(st, 0);
    EXPECT_NE(info.find("first_time: 2026-03-04 10:20:30.000\n"), std::string::npos) << info;
    EXPECT_NE(info.find("last_time: none\n"), std::string::npos) << info;
    const std::string v = cli("verify '" + path + "'", &st);
    EXPECT_EQ(st, 1);
    EXPECT_NE(v.find("damaged: frames 50-50 "), std::string::npos) << v;
    EXPECT_NE(v.find("damaged: frames 99-99 "), std::string::npos) << v;
    // Locating by time goes by the times that are real, across the damaged key frame.
    const std::string out = tempDir() + "/broken-times.bmp";
    for (const auto &[when, frame] : {std::pair{"2026-03-04 10:20:32.000", 50}, std::pair{"2026-03-04 10:20:32.100", 52},
                                      std::pair{"2026-03-04 10:20:33.920", 98}}) {
        cli("snapshot '" + path + "' --at \"" + when + "\" --format bmp --overwrite -o '" + out + "'", &st);
        EXPECT_EQ(st, 0) << when;
        EXPECT_EQ(frameNumberInBmp(readFile(out)), frame) << when;
    }
    // The clip's manifest: the frame of the broken record has no time, never the impossible one.
    const std::string clip = tempDir() + "/broken-times-clip.mp4";
    const std::string cut = cli("cut '" + path + "' --from 2 --to 3.5 -o '" + clip + "' --manifest", &st);
    EXPECT_EQ(st, 0) << cut;
    EXPECT_NE(cut.find("first_frame: 50 none\n"), std::string::npos) << cut;
    const Bytes manifest = readFile(clip + ".manifest.json");
    const std::string text(manifest.begin(), manifest.end());
    EXPECT_FALSE(text.empty());
    for (const std::string &seen : {info, cut, text, v}) {
        EXPECT_EQ(seen.find("-15-"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("189:"), std::string::npos) << seen;
    }
}

}  // namespace
