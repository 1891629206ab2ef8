// The merge and AVI conversion libraries, loaded as the player loads them, against cat and
// ffmpeg on the same bytes.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "CFileEditLibrary.h"
#include "CFormatConvertLibrary.h"
#include "Measure.h"
#include "korvex/RuntimeLibrary.h"

namespace {

// Gives 0 for a file that cannot be stat'ed, so a missing file and an empty one look alike.
std::uint64_t fileSize(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// 1000 recordings of 2 s of CIF with sound (two different ones, alternating: one with
// B-frames), merged into one, against cat of the same files into one; both flushed to the
// disk at the end (the merge always is) and from a warm cache. The merge includes checking
// every file as it is added.
double merge1000VsCat() {
    // Two CIF sources with A-law sound, the second with two B-frames; each is made once and
    // reused.
    const std::string a = bench::recording("merge-a.mp4", "--size 352x288 --seconds 2 --gop 25 --audio alaw");
    const std::string b = bench::recording("merge-b.mp4", "--size 352x288 --seconds 2 --gop 25 --bframes 2 --audio alaw");
    if (a.empty() || b.empty()) return -1;
    const std::string dir = bench::dataDir() + "/merge-1000";
    bench::runCommand("mkdir -p '" + dir + "'");
    std::vector<std::string> files;
    for (int i = 0; i < 1000; ++i) {
        char name[32];
        // Four-digit names keep the shell glob in cat in merge order; even indices copy a, odd
        // ones b.
        std::snprintf(name, sizeof name, "/%04d.mp4", i);
        files.push_back(dir + name);
        // Only missing or empty copies are made, so the directory is built once across runs.
        if (fileSize(files.back()) == 0) bench::runCommand("cp '" + (i % 2 ? b : a) + "' '" + files.back() + "'");
    }
    korvex::RuntimeLibraries libraries;
    // Loaded as the player loads it; an incomplete library ends the measure with -1.
    const korvex::merge::CFileEditLibrary lib(libraries.Load(korvex::merge::kFileEditLibrary));
    if (!lib.IsComplete()) {
        std::fprintf(stderr, "merge_1000_vs_cat: libFileEdit.so not found beside korvex-bench\n");
        return -1;
    }
    const std::string out = bench::dataDir() + "/merge-out.mp4";
    // sync on the output makes cat pay for the disk flush that the merge pays too.
    const std::string cat = "cd '" + dir + "' && cat [0-9]*.mp4 > '" + out + "' && sync '" + out + "'";
    bench::runCommand(cat);  // warm the cache
    double mergeTime = 1e9, catTime = 1e9;
    // Best of three rounds for each side; the output is removed before each run so that each one
    // writes a new file.
    for (int round = 0; round < 3; ++round) {
        ::unlink(out.c_str());
        catTime = std::min(catTime, bench::secondsOf([&] { bench::runCommand(cat); }));
        ::unlink(out.c_str());
        int32_t result = -1;
        mergeTime = std::min(mergeTime, bench::secondsOf([&] {
                                 FILE_EDIT_HANDLE h = lib.CreateHandle();
                                 // A file the list refuses ends the timing early with result still
                                 // -1, which fails the measure.
                                 for (const std::string &f : files)
                                     if (lib.AddToMergeList(h, f.c_str(), 0) != 0) return;
                                 result = lib.MergeFileInList(h, out.c_str());
                                 lib.DestroyHandle(h);
                             }));
        if (result != 0) return -1;
    }
    ::unlink(out.c_str());
    // The size shown is a's size times 1000, in millions of bytes.
    std::fprintf(stderr, "merge_1000_vs_cat: merge %.3f s, cat %.3f s for %llu MB\n", mergeTime, catTime,
                 static_cast<unsigned long long>(fileSize(a) * 1000 / 1000000));
    // Below 1 means the merge beat cat; the target is 2 or less.
    return mergeTime / catTime;
}

// A 1080p recording of 10 minutes without sound (about 300 MB) into AVI: libFormatConvert
// against ffmpeg -c copy reading the same Program Stream; both flushed to the disk at the end.
double toAviVsFfmpeg() {
    // Without ffmpeg the measure is skipped, not failed.
    if (!bench::haveProgram("ffmpeg", "to_avi_vs_ffmpeg")) return bench::kSkipped;
    const std::string rec = bench::recording(
        "avi-1080p.mp4", "--codec h264 --size 1920x1080 --fps 25 --gop 50 --seconds 600 --loop --audio none");
    if (rec.empty()) return -1;
    korvex::RuntimeLibraries libraries;
    void *module = nullptr;
    // Every library in the list is loaded, and the first that loads is the one used.
    for (const char *name : korvex::convert::kConvertLibraries)
        if (void *m = libraries.Load(name); m && !module) module = m;
    const korvex::convert::CFormatConvertLibrary lib(module);
    if (!lib.IsComplete()) {
        std::fprintf(stderr, "to_avi_vs_ffmpeg: the conversion libraries are not beside korvex-bench\n");
        return -1;
    }
    const std::string out = bench::dataDir() + "/avi-out.avi";
    // Skipping the recording's 40-byte header lets ffmpeg read the Program Stream behind it; only
    // video is mapped, as the recording has no sound.
    const std::string ffmpeg = "ffmpeg -nostdin -v error -y -skip_initial_bytes 40 -f mpeg -i '" + rec +
                               "' -map 0:v -c copy -f avi '" + out + "' && sync '" + out + "'";
    bench::runCommand("cat '" + rec + "' > /dev/null");
    // Made once, outside the timed part.
    const auto para = korvex::convert::DialogParameters();
    double oursTime = 1e9, ffmpegTime = 1e9;
    for (int round = 0; round < 3; ++round) {
        ::unlink(out.c_str());
        ffmpegTime = std::min(ffmpegTime, bench::secondsOf([&] { bench::runCommand(ffmpeg); }));
        ::unlink(out.c_str());
        // Stays FAILED when Create, Initial, SetPara or Start fails, so the round then fails
        // below.
        int32_t state = FMTCVT_STATE_FAILED;
        oursTime = std::min(oursTime, bench::secondsOf([&] {
                                FMTCVT_HANDLE h = nullptr;
                                if (lib.Create(&h) != FMTCVT_OK) return;
                                if (lib.Initial(h, rec.c_str(), out.c_str()) == FMTCVT_OK &&
                                    lib.SetPara(h, para.data()) == FMTCVT_OK && lib.Start(h) == FMTCVT_OK) {
                                    // Polled every 2 ms until the state leaves RUNNING, so the
                                    // time can overshoot by about one poll.
                                    do {
                                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                                        lib.GetState(h, &state);
                                    } while (state == FMTCVT_STATE_RUNNING);
                                }
                                lib.Release(h);
                            }));
        if (state != FMTCVT_STATE_DONE) return -1;
    }
    ::unlink(out.c_str());
    std::fprintf(stderr, "to_avi_vs_ffmpeg: ours %.3f s, ffmpeg -c copy %.3f s for %llu MB\n", oursTime, ffmpegTime,
                 static_cast<unsigned long long>(fileSize(rec) / 1000000));
    // Throughput ratio: ffmpeg's time over ours, so above 1 means ours is faster; the target is
    // 0.8 or more.
    return ffmpegTime / oursTime;
}

// Registered during static initialization under the names that korvex-bench reports.
bench::Register merge("merge_1000_vs_cat",
                      "time to merge 1000 2-s recordings / cat of the same files (both synced, warm cache); target <= 2.0",
                      merge1000VsCat);
bench::Register toAvi("to_avi_vs_ffmpeg",
                      "AVI conversion throughput of a 10-min 1080p recording / ffmpeg -c copy to AVI of it; target >= 0.8",
                      toAviVsFfmpeg);

}  // namespace
