#include "korvex/TemporaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>

#include "korvex/TestHooks.h"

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

bool sameInode(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// ---- the live temporary files, for the signal handler ------------------------------------------
//
// A fixed table, so that the handler touches nothing but atomics, plain bytes and unlink().
// A slot is free (0), being filled (1) or live (2); only live slots are read by the handler.

constexpr int kSlots = 64;
constexpr std::size_t kPathBytes = 4096;

struct LiveFile {
    std::atomic<int> state{0};
    char path[kPathBytes];
};
LiveFile g_live[kSlots];
static_assert(std::atomic<int>::is_always_lock_free);

int remember(const std::string &path) {
    if (path.size() >= kPathBytes) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!g_live[i].state.compare_exchange_strong(expected, 1)) continue;
        std::memcpy(g_live[i].path, path.c_str(), path.size() + 1);
        g_live[i].state.store(2);
        return i;
    }
    return -1;  // more files than slots: still written safely, only not removed on a signal
}

void forget(int slot) {
    if (slot >= 0) g_live[slot].state.store(0);
}

void onEndingSignal(int sig) {
    for (LiveFile &f : g_live)
        if (f.state.load() == 2) ::unlink(f.path);
    // End as the signal would have, so that the parent sees the real cause.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// After a rename, the folder's entry is made durable too.
void syncFolderOf(const std::string &path) {
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// rename() that never replaces an existing file: renameat2's RENAME_NOREPLACE where the file
// system has it, else link() (which fails on an existing name) and unlink().
bool renameNoReplace(const std::string &from, const std::string &to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

// ---- the rules --------------------------------------------------------------------------------

WriteRules &WriteRules::Input(const std::string &path) {
    if (!path.empty()) m_inputs.push_back(path);
    return *this;
}

WriteRules &WriteRules::ReplaceExisting(bool replace) {
    m_bReplaceExisting = replace;
    return *this;
}

WriteRules &WriteRules::Mode(mode_t mode) {
    m_mode = mode;
    return *this;
}

bool IsSameFile(const std::string &a, const std::string &b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sameInode(sa, sb);
}

WriteError CheckWriteTarget(const std::string &target, const WriteRules &rules) {
    if (target.empty() || target.back() == '/') return WriteError::TargetIsFolder;
    struct stat link {}, file {};
    const bool exists = ::lstat(target.c_str(), &link) == 0;
    const bool resolves = exists && ::stat(target.c_str(), &file) == 0;
    for (const std::string &input : rules.Inputs()) {
        struct stat in {};
        // The file behind the target, and the target itself when an input was named by it.
        if (resolves && ::stat(input.c_str(), &in) == 0 && sameInode(in, file)) return WriteError::TargetIsInput;
        if (exists && ::lstat(input.c_str(), &in) == 0 && sameInode(in, link)) return WriteError::TargetIsInput;
    }
    if (resolves && S_ISDIR(file.st_mode)) return WriteError::TargetIsFolder;
    if (exists && !rules.MayReplace()) return WriteError::TargetExists;
    return WriteError::None;
}

const char *WriteErrorText(WriteError e) {
    switch (e) {
    case WriteError::None: return "written";
    case WriteError::TargetIsInput: return "is one of the inputs; it is never replaced";
    case WriteError::TargetExists: return "exists; --overwrite replaces it";
    case WriteError::TargetIsFolder: return "is a folder";
    case WriteError::CannotCreate: return "cannot be created (no such folder, or no right to write there)";
    case WriteError::WriteFailed: return "cannot be written (the disk may be full)";
    case WriteError::RenameFailed: return "cannot take its name";
    }
    return "cannot be written";
}

// ---- the file ---------------------------------------------------------------------------------

CTemporaryFile::CTemporaryFile(const std::string &finalPath, const WriteRules &rules)
    : m_strFinalPath(finalPath), m_rules(rules) {
    m_error = CheckWriteTarget(finalPath, rules);
    if (m_error != WriteError::None) return;
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::uniform_int_distribution<int> pick(0, sizeof kChars - 2);
    const std::string stem = folderOf(finalPath) + "/." + nameOf(finalPath) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, 'x');
        for (char &c : suffix) c = kChars[pick(random)];
        m_strPath = stem + suffix + ".part";
        // Listed for the signal handler before it exists, so that no signal can come between
        // the file's creation and its listing.
        m_nSlot = remember(m_strPath);
        // O_EXCL: an existing name, a symbolic link among them, is never opened.
        m_fd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, m_rules.FileMode());
        if (m_fd >= 0) return;
        const int why = errno;
        forget(m_nSlot);
        m_nSlot = -1;
        if (why != EEXIST) break;
    }
    m_strPath.clear();
    m_error = WriteError::CannotCreate;
}

CTemporaryFile::~CTemporaryFile() { Discard(); }

void CTemporaryFile::Discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_bCommitted && !m_strPath.empty()) ::unlink(m_strPath.c_str());
    forget(m_nSlot);
    m_nSlot = -1;
}

bool CTemporaryFile::Write(const void *data, std::size_t size) {
    if (!m_bWritten && testhooks::WriteStallMs() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(testhooks::WriteStallMs()));
    m_bWritten = true;
    const auto *p = static_cast<const std::uint8_t *>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            m_error = WriteError::WriteFailed;
            return false;
        }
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
    if (!synced || !closed) {
        m_error = WriteError::WriteFailed;
        Discard();
        return false;
    }
    // The target may have become an input (or appeared) while the file was written.
    if (const WriteError e = CheckWriteTarget(m_strFinalPath, m_rules); e != WriteError::None) {
        m_error = e;
        Discard();
        return false;
    }
    const bool renamed = m_rules.MayReplace() ? ::rename(m_strPath.c_str(), m_strFinalPath.c_str()) == 0
                                              : renameNoReplace(m_strPath, m_strFinalPath);
    if (!renamed) {
        m_error = errno == EEXIST ? WriteError::TargetExists : WriteError::RenameFailed;
        Discard();
        return false;
    }
    m_bCommitted = true;
    forget(m_nSlot);
    m_nSlot = -1;
    syncFolderOf(m_strFinalPath);
    return true;
}

void RemoveTemporaryFilesOnSignals() {
    struct sigaction sa {};
    sa.sa_handler = onEndingSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace korvex
