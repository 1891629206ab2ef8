/*
 * Makes test media on demand in the test temp folder and caches each path by name for the rest of
 * the process. Encoded clips come from ffmpeg run on lavfi sources. Broken inputs (random bytes, a
 * cut-off file, an empty file, plain text) are written directly. MediaPath is the only way in; a
 * recursive mutex serializes it because one file is cut from another made through the same call.
 * Also holds the shell, recording, file and BMP helpers, a UTF-8 to wide-string conversion and a
 * polling wait.
 */
#include "MediaFiles.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

#include "korvex/FramePattern.h"

// posix_spawnp is given this environment, so ffmpeg inherits the test's variables, PATH among
// them.
extern char **environ;

namespace korvex::test {
namespace {

bool RunFfmpeg(std::vector<std::string> args) {
    // -y lets ffmpeg overwrite an existing output, and -nostdin stops it from reading the
    // terminal.
    args.insert(args.begin(), {"ffmpeg", "-nostdin", "-v", "error", "-y"});
    std::vector<char *> argv;
    // data() on a non-const string gives a writable char*. The pointers stay valid because args
    // outlives the spawn.
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    // posix_spawnp looks ffmpeg up on PATH; if it cannot be started, the result is false.
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // A child ended by a signal counts as a failure, as does any non-zero exit.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Video: a moving test picture; sound: a sine tone.
std::vector<std::string> Sources(const std::string &seconds, const std::string &size, const std::string &fps) {
    // Two lavfi inputs, moving test video and a 440 Hz tone, each limited to `seconds`. The output
    // therefore has one video and one audio stream.
    return {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=" + fps + ":duration=" + seconds,
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + seconds};
}

bool Encode(const std::string &out, const std::string &seconds, std::vector<std::string> codecs,
            const std::string &size = "160x120", const std::string &fps = "15") {
    auto args = Sources(seconds, size, fps);
    args.insert(args.end(), codecs.begin(), codecs.end());
    // -t also limits the output, so no stream can run past `seconds`.
    args.insert(args.end(), {"-t", seconds, out});
    return RunFfmpeg(args);
}

const std::vector<std::string> kH264Aac = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                           "-c:a", "aac"};

bool Make(const std::string &name, const std::string &out) {
    // Each name picks a container (by extension) and codecs; unless given, the size is 160x120 at
    // 15 fps.
    if (name == "clip.avi") return Encode(out, "2.5", {"-c:v", "mpeg4", "-c:a", "libmp3lame"});
    if (name == "clip.wmv" || name == "clip.asf") return Encode(out, "2.5", {"-c:v", "wmv2", "-c:a", "wmav2"});
    if (name == "clip.rm") return Encode(out, "2.5", {"-c:v", "rv20", "-c:a", "ac3"});
    if (name == "clip.mp4" || name == "clip.mkv") return Encode(out, "2.5", kH264Aac);
    if (name == "short.mp4") return Encode(out, "0.8", kH264Aac);
    if (name == "long.mp4") {
        // Tiny and slow, with a key frame every two seconds so seeks land near their target.
        auto codecs = kH264Aac;
        codecs.insert(codecs.end(), {"-g", "20"});
        // At 10 fps, -g 20 puts a keyframe every 2 s, and 59.9 s gives 599 frames.
        return Encode(out, "59.9", codecs, "32x32", "10");
    }
    if (name == "testsrc.avi") {
        // No codec options and only a video input: ffmpeg picks its default codec for .avi, and
        // the file has no sound.
        return RunFfmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "3", out});
    }
    if (name == "random.bin" || name == "junk.mp4") {
        // The fixed seed 7 makes the 64 KiB of bytes the same on every run.
        std::mt19937 gen(7);
        std::ofstream f(out, std::ios::binary);
        for (int i = 0; i < 64 * 1024; ++i) f.put(static_cast<char>(gen() & 0xFF));
        return bool(f);
    }
    if (name == "truncated.mkv") {
        // Goes back through MediaPath, which reuses a cached clip.mkv; the recursive mutex allows
        // the nested lock.
        const std::string whole = MediaPath("clip.mkv");
        if (whole.empty()) return false;
        std::ifstream in(whole, std::ios::binary);
        std::vector<char> head(120);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream f(out, std::ios::binary);
        // gcount() is what was actually read, so a source shorter than 120 bytes is copied whole.
        f.write(head.data(), in.gcount());
        return bool(f);
    }
    // Opening the stream creates the file, or truncates it, with no bytes.
    if (name == "empty.mp4") return bool(std::ofstream(out, std::ios::binary));
    if (name == "text.avi") {
        std::ofstream f(out);
        f << "This is not a video, only a few lines of text.\n";
        return bool(f);
    }
    // Unknown names fail, and MediaPath caches them as an empty path.
    return false;
}

}  // namespace

std::string MediaPath(const std::string &name) {
    // Recursive: truncated.mkv is cut from clip.mkv, made through here.
    static std::recursive_mutex mutex;
    // Failures are cached as empty strings too, so a name that failed is not tried again.
    static std::map<std::string, std::string> made;
    std::lock_guard lock(mutex);
    if (auto it = made.find(name); it != made.end()) return it->second;
    // With no temp folder, the result is empty and nothing is cached.
    if (testTempDir().empty()) return {};
    const std::string out = testTempDir() + "/" + name;
    const std::string result = Make(name, out) ? out : std::string();
    made[name] = result;
    return result;
}

// gtest parameter names may hold only letters, digits and underscores, so "clip.mp4" becomes
// "clip_mp4".
std::string ClipTestName(const ::testing::TestParamInfo<const char *> &info) {
    std::string name = info.param;
    for (auto &c : name)
        if (c == '.') c = '_';
    return name;
}

std::string tempDir() { return testTempDir(); }

std::string run(const std::string &command, int *status) {
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

std::string record(const std::string &options, const std::string &extension) {
    // Options are written as on a command line; double quotes group words.
    std::vector<std::string> args;
    std::string word;
    bool quoted = false, any = false;
    for (char c : options) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) args.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) args.push_back(word);
    const std::string path = korvex::test::makeRecording(args, extension);
    if (path.empty()) throw std::runtime_error("korvex-rec failed: " + options);
    return path;
}

std::vector<std::uint8_t> readFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int frameNumberInBmp(const std::vector<std::uint8_t> &bmp) {
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return -1;
    auto u32 = [&](std::size_t o) { return bmp[o] | bmp[o + 1] << 8 | bmp[o + 2] << 16 | bmp[o + 3] << 24; };
    const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
    const std::size_t off = u32(10), row = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t(3);
    if (w <= 0 || h <= 0 || off + row * h > bmp.size()) return -1;
    std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t *src = bmp.data() + off + row * (h - 1 - y);
        for (int x = 0; x < w; ++x) {
            std::uint8_t *d = bgrx.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            d[0] = src[x * 3];
            d[1] = src[x * 3 + 1];
            d[2] = src[x * 3 + 2];
            d[3] = 255;
        }
    }
    return korvex::pattern::readFrameNumberRgb32(bgrx.data(), w * 4, w, h);
}

std::wstring Wide(const std::string &path) {
    std::wstring wide;
    for (std::size_t i = 0; i < path.size();) {
        const auto c = static_cast<unsigned char>(path[i]);
        std::uint32_t cp = c;
        // The lead byte gives the number of continuation bytes: 0xC0 and up has one, 0xE0 two,
        // 0xF0 three. The mask keeps its 5, 4 or 3 payload bits. "é" (C3 A9) gives 0x03, then
        // (0x03 << 6) | 0x29 = 0xE9. Any other byte becomes a code point as it stands.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) cp = c & (0x3F >> extra);
        ++i;
        // Stops at the end of the string, so a sequence cut short keeps only the bits read so far.
        for (; extra > 0 && i < path.size(); --extra, ++i) cp = (cp << 6) | (static_cast<unsigned char>(path[i]) & 0x3F);
        wide += static_cast<wchar_t>(cp);
    }
    return wide;
}

// Checks every 20 ms, and checks the condition once before looking at the clock, so a condition
// that already holds returns true even with a zero timeout. The last sleep may run up to 20 ms
// past the deadline.
bool WaitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace korvex::test
