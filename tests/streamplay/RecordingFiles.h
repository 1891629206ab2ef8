#pragma once
// Recordings for the library's tests, made once per test process by korvex-rec.
#include <cstdint>
#include <string>
#include <vector>

namespace sptest {

// Path of a recording made with the given korvex-rec options (cached by options).
std::string record(const std::string &options, const std::string &ext = ".mp4");
std::string tempDir();
std::string run(const std::string &cmd, int *status = nullptr);  // stdout of a shell command
std::vector<std::uint8_t> readFile(const std::string &path);
void writeFile(const std::string &path, const std::vector<std::uint8_t> &bytes);
// Frame number shown in a 24-bit BMP file made by the library; -1 when unreadable.
int frameNumberInBmp(const std::vector<std::uint8_t> &bmp);

}  // namespace sptest
