/*
 * Makes test media on demand. MediaPath looks a name up in a process-wide cache; otherwise Make
 * builds the file in one temporary folder, mostly by running ffmpeg on synthetic sources, and the
 * path is cached, or an empty string when making failed. Folder owns that directory and deletes it
 * with its contents when the static is destroyed at exit. Wide turns a UTF-8 path into a wide
 * string, and WaitUntil polls a condition until a deadline.
 */
#include "MediaFiles.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

// The process environment, handed to the spawned ffmpeg so it sees the same variables as the
// tests.
extern char **environ;

namespace dshowtest {
namespace {

namespace fs = std::filesystem;

class Folder {
public:
    // mkdtemp replaces the XXXXXX in place; on failure m_path stays empty and MediaPath then
    // answers empty for every name not yet cached.
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "korvex-dshow-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~Folder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!m_path.empty()) fs::remove_all(m_path, ec);
    }
    const std::string &Path() const { return m_path; }

private:
    std::string m_path;
};

// The fixed options go in front: no reading from stdin, errors only, overwrite without asking.
// argv points into args, which must stay alive through the spawn; posix_spawnp finds ffmpeg on
// PATH.
bool RunFfmpeg(std::vector<std::string> args) {
    args.insert(args.begin(), {"ffmpeg", "-nostdin", "-v", "error", "-y"});
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // True only for a normal exit with status 0; death by a signal counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Video: a moving test picture; sound: a sine tone.
std::vector<std::string> Sources(const std::string &seconds, const std::string &size, const std::string &fps) {
    // Two lavfi inputs of the same duration, so every made file has one video and one audio
    // stream.
    return {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=" + fps + ":duration=" + seconds,
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" + seconds};
}

bool Encode(const std::string &out, const std::string &seconds, std::vector<std::string> codecs,
            const std::string &size = "160x120", const std::string &fps = "15") {
    auto args = Sources(seconds, size, fps);
    args.insert(args.end(), codecs.begin(), codecs.end());
    // -t repeats the duration as an output limit, and the output path comes last as ffmpeg
    // expects.
    args.insert(args.end(), {"-t", seconds, out});
    return RunFfmpeg(args);
}

const std::vector<std::string> kH264Aac = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                           "-c:a", "aac"};

// Any name not handled below returns false, which MediaPath caches as an empty path.
bool Make(const std::string &name, const std::string &out) {
    if (name == "clip.avi") return Encode(out, "2.5", {"-c:v", "mpeg4", "-c:a", "libmp3lame"});
    if (name == "clip.wmv" || name == "clip.asf") return Encode(out, "2.5", {"-c:v", "wmv2", "-c:a", "wmav2"});
    if (name == "clip.rm") return Encode(out, "2.5", {"-c:v", "rv20", "-c:a", "ac3"});
    if (name == "clip.mp4" || name == "clip.mkv") return Encode(out, "2.5", kH264Aac);
    if (name == "short.mp4") return Encode(out, "0.8", kH264Aac);
    if (name == "long.mp4") {
        // Tiny and slow, with a key frame every two seconds so seeks land near their target.
        auto codecs = kH264Aac;
        // -g 20 at 10 frames per second puts a key frame every 2 s.
        codecs.insert(codecs.end(), {"-g", "20"});
        return Encode(out, "59.9", codecs, "32x32", "10");
    }
    if (name == "random.bin") {
        // The fixed seed 7 makes the 64 KiB of bytes the same on every run.
        std::mt19937 gen(7);
        std::ofstream f(out, std::ios::binary);
        for (int i = 0; i < 64 * 1024; ++i) f.put(static_cast<char>(gen() & 0xFF));
        return bool(f);
    }
    if (name == "truncated.mkv") {
        // clip.mkv is obtained through MediaPath from inside MediaPath; the recursive mutex lets
        // this nested call take the lock already held. At most 120 bytes are copied, fewer when
        // gcount reports a shorter read.
        const std::string whole = MediaPath("clip.mkv");
        if (whole.empty()) return false;
        std::ifstream in(whole, std::ios::binary);
        std::vector<char> head(120);
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream f(out, std::ios::binary);
        f.write(head.data(), in.gcount());
        return bool(f);
    }
    // Opening the stream for writing creates a zero-length file.
    if (name == "empty.mp4") return bool(std::ofstream(out, std::ios::binary));
    if (name == "text.avi") {
        std::ofstream f(out);
        f << "This is not a video, only a few lines of text.\n";
        return bool(f);
    }
    return false;
}

}  // namespace

std::string MediaPath(const std::string &name) {
    // Function-local statics: the folder is created on the first call and shared by every later
    // one, under the one mutex.
    static Folder folder;
    static std::recursive_mutex mutex;
    static std::map<std::string, std::string> made;
    std::lock_guard lock(mutex);
    // A cached entry, empty or not, is returned as is, so a failed make is not retried.
    if (auto it = made.find(name); it != made.end()) return it->second;
    if (folder.Path().empty()) return {};
    const std::string out = folder.Path() + "/" + name;
    const std::string result = Make(name, out) ? out : std::string();
    made[name] = result;
    return result;
}

// Decodes UTF-8: a lead byte of 0xF0 or more takes three continuation bytes, 0xE0 two and 0xC0
// one; the lead keeps its low bits (0x3F >> extra) and each continuation adds 6 bits. For ü, C3
// BC: extra = 1, cp = 0x03, then (0x03 << 6) | 0x3C = 0xFC. Bytes below 0xC0 pass through
// unchanged.
std::wstring Wide(const std::string &path) {
    std::wstring wide;
    for (std::size_t i = 0; i < path.size();) {
        const auto c = static_cast<unsigned char>(path[i]);
        std::uint32_t cp = c;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) cp = c & (0x3F >> extra);
        ++i;
        for (; extra > 0 && i < path.size(); --extra, ++i) cp = (cp << 6) | (static_cast<unsigned char>(path[i]) & 0x3F);
        wide += static_cast<wchar_t>(cp);
    }
    return wide;
}

// The condition is tried before the first sleep, so one already true returns at once; afterwards
// it is retried every 20 ms on the calling thread, and false comes back once the deadline has
// passed with it still false.
bool WaitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace dshowtest
