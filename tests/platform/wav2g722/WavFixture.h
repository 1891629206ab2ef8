#pragma once
// A folder of its own for each test, which is also the conversion's temporary folder, so a
// leftover temporary file shows.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "CodecCheck.h"

class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/korvex-wav2g722-test-XXXXXX";
        m_path = mkdtemp(pattern) ? pattern : "";
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string Path(const std::string &name) const { return m_path + "/" + name; }
    std::string Folder() const { return m_path; }
    std::string Write(const std::string &name, const g7221test::Bytes &bytes) const {
        g7221test::WriteFile(Path(name), bytes);
        return Path(name);
    }
    // Files left in the folder other than `keep`.
    int Others(const std::string &keepA, const std::string &keepB = {}) const {
        int n = 0;
        for (const auto &e : std::filesystem::directory_iterator(m_path)) {
            const std::string name = e.path().filename().string();
            if (name != keepA && name != keepB) ++n;
        }
        return n;
    }

private:
    std::string m_path;
};
