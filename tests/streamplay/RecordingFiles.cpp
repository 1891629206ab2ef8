/*
 * Helpers shared by the library's tests. run captures a shell command's stdout and exit code, and
 * record splits an option string into words for makeRecording. readFile and writeFile move whole
 * files as bytes. frameNumberInBmp turns a bottom-up 24-bit BMP into top-down B, G, R, X rows,
 * which is the layout the FramePattern reader takes.
 */
#include "RecordingFiles.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "RecordingFixture.h"
#include "korvex/FramePattern.h"

namespace sptest {

std::string tempDir() { return korvex::test::testTempDir(); }

// popen runs the command through the shell. Stdout is read to EOF before pclose waits for the
// child. If popen fails, the result is empty and `status` is left as it was. A child ended by a
// signal reports -1.
std::string run(const std::string &cmd, int *status) {
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int st = pclose(p);
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

std::string record(const std::string &options, const std::string &ext) {
    // Options are written as on a command line; double quotes group words.
    std::vector<std::string> args;
    std::string word;
    bool quoted = false, any = false;
    // The quote sets `any` by itself, so `""` still becomes an empty word. `a "b c"` gives two
    // words, and the second keeps its space.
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
    const std::string path = korvex::test::makeRecording(args, ext);
    // Throwing here makes the test fail at once instead of going on with a missing file.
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
    // 54 bytes is the 14-byte file header plus the 40-byte info header. The pixel offset sits at
    // byte 10, the width at 18 and the height at 22.
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return -1;
    auto u32 = [&](std::size_t o) { return bmp[o] | bmp[o + 1] << 8 | bmp[o + 2] << 16 | bmp[o + 3] << 24; };
    const int w = static_cast<int>(u32(18)), h = static_cast<int>(u32(22));
    // Each row is padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, rounded up to 16.
    const std::size_t off = u32(10), row = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t(3);
    // A negative height (a top-down BMP) fails here, so only bottom-up files are read.
    if (w <= 0 || h <= 0 || off + row * h > bmp.size()) return -1;
    std::vector<std::uint8_t> bgrx(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // A BMP stores the bottom row first, so picture row y is stored row h-1-y.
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

}  // namespace sptest
