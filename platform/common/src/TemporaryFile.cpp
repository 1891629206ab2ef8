#include "korvex/TemporaryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>

namespace korvex {
namespace {

std::string folderOf(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

CTemporaryFile::CTemporaryFile(const std::string &finalPath) : m_strFinalPath(finalPath) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<int> pick(0, sizeof kChars - 2);
    const std::string stem = folderOf(finalPath) + "/." + nameOf(finalPath) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, 'x');
        for (char &c : suffix) c = kChars[pick(random)];
        m_strPath = stem + suffix + ".part";
        m_fd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0 || errno != EEXIST) break;
    }
    if (m_fd < 0) m_strPath.clear();
}

CTemporaryFile::~CTemporaryFile() {
    if (m_fd >= 0) ::close(m_fd);
    if (!m_bCommitted && !m_strPath.empty()) ::unlink(m_strPath.c_str());
}

bool CTemporaryFile::Write(const void *data, std::size_t size) {
    const auto *p = static_cast<const std::uint8_t *>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool CTemporaryFile::Commit() {
    if (m_fd < 0) return false;
    const bool synced = ::fdatasync(m_fd) == 0;
    const bool closed = ::close(m_fd) == 0;
    m_fd = -1;
    m_bCommitted = synced && closed && ::rename(m_strPath.c_str(), m_strFinalPath.c_str()) == 0;
    return m_bCommitted;
}

}  // namespace korvex
