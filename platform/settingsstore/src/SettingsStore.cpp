/*
 * Implements the store as one file in the folder with a lock file beside it. open takes a shared
 * flock, reads and parses the whole file into m_values, then drops the lock, so queries only look
 * into m_values. Each write takes an exclusive flock and re-reads the file. A damaged file is kept
 * as a time-stamped copy first. The write then sets the one value, serialises all values, replaces
 * the file through CTemporaryFile and, on success, makes m_values the new contents.
 */
#include "korvex/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

#include "SettingsFile.h"
#include "korvex/DebugOutput.h"
#include "korvex/TemporaryFile.h"

namespace korvex {
namespace fs = std::filesystem;

namespace {

constexpr const char *kFileName = "Korvex.conf";
// Far above anything the player writes; a larger file is not ours and is not read into memory.
constexpr off_t kMaxFileSize = 1 << 20;

// Owns one descriptor and closes it on destruction; copying is deleted so that it is closed only
// once.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    void reset() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }
private:
    int m_fd;
};

// Serialises the read-modify-write of concurrent players on one store. The lock file is never
// removed, so every process locks the same inode.
class StoreLock {
public:
    // The lock lasts as long as the object, because Fd's destructor closes the descriptor and that
    // releases the flock. Waits interrupted by a signal are retried.
    StoreLock(const fs::path &folder, int operation)
        : m_fd(::open((folder / (std::string(kFileName) + ".lock")).c_str(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (m_fd.get() >= 0) {
            while (::flock(m_fd.get(), operation) != 0 && errno == EINTR) {
            }
        }
    }
private:
    Fd m_fd;
};

enum class ReadResult { Ok, Missing, Damaged };

ReadResult readValues(const fs::path &file, settingsfile::Values &values) {
    // Cleared first, so every Missing or Damaged return leaves no values.
    values.clear();
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    // Only a missing file counts as empty; any other open error, such as a denied permission,
    // reads as damaged.
    if (fd.get() < 0) return errno == ENOENT ? ReadResult::Missing : ReadResult::Damaged;
    struct stat st {};
    // A folder, a device or a file over 1 MiB is not read at all.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize)
        return ReadResult::Damaged;
    std::string text;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return ReadResult::Damaged;
        if (n == 0) break;
        text.append(buf, static_cast<size_t>(n));
        // Checked again while reading, since the file may have grown after fstat.
        if (text.size() > static_cast<size_t>(kMaxFileSize)) return ReadResult::Damaged;
    }
    if (text.empty()) return ReadResult::Ok;  // nothing stored yet, nothing to lose
    auto parsed = settingsfile::parse(text);
    if (!parsed) return ReadResult::Damaged;
    values = std::move(*parsed);
    return ReadResult::Ok;
}

// Keeps a damaged file under a new name before it is replaced. A hard link keeps the very
// same bytes without copying; a copy is the fallback where links are not possible.
bool keepDamagedFile(const fs::path &file) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    struct tm tmNow {};
    localtime_r(&now, &tmNow);
    // The stamp is local time in the form YYYYmmdd-HHMMSS. n appends -1, -2 and so on when a
    // backup from that second exists already, for up to 1000 tries.
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tmNow);
    for (int n = 0; n < 1000; ++n) {
        fs::path backup = file;
        backup += ".damaged-" + std::string(stamp) + (n ? "-" + std::to_string(n) : "");
        // A hard link needs no copy, and it fails with EEXIST rather than replace an existing
        // backup.
        if (::link(file.c_str(), backup.c_str()) == 0) {
            debugOutput("SettingsStore: damaged settings file kept as " + backup.string());
            return true;
        }
        if (errno == EEXIST) continue;
        std::error_code ec;
        // After any other link error, a name that is already taken is skipped. Otherwise the bytes
        // are copied, which again refuses to overwrite.
        if (fs::exists(backup, ec)) continue;
        if (fs::copy_file(file, backup, fs::copy_options::none, ec)) {
            debugOutput("SettingsStore: damaged settings file kept as " + backup.string());
            return true;
        }
        // The damaged file has vanished meanwhile, so there is nothing to keep and the write may
        // go on.
        if (ec == std::errc::no_such_file_or_directory && !fs::exists(file)) return true;
        return false;
    }
    return false;
}

}  // namespace

fs::path SettingsStore::defaultFolder() {
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as is an empty HOME. The password entry and then /tmp
    // come next.
    if (xdg && xdg[0] == '/') return fs::path(xdg) / "Korvex";
    const char *home = std::getenv("HOME");
    std::string base = home && home[0] ? home : "";
    if (base.empty()) {
        if (const passwd *pw = ::getpwuid(::getuid()); pw && pw->pw_dir) base = pw->pw_dir;
    }
    if (base.empty()) base = "/tmp";
    return fs::path(base) / ".config" / "Korvex";
}

SettingsStore::SettingsStore(fs::path folder)
    : m_folder(folder.empty() ? defaultFolder() : std::move(folder)) {}

fs::path SettingsStore::filePath() const { return m_folder / kFileName; }

bool SettingsStore::open() {
    // Drops what an earlier open read, so a failed open leaves the store closed.
    close();
    std::error_code ec;
    // The error of create_directories is ignored: what counts is whether a folder exists
    // afterwards, which also accepts one made by another process meanwhile.
    fs::create_directories(m_folder, ec);
    if (!fs::is_directory(m_folder, ec)) return false;
    // The shared lock keeps a writer's read-modify-write out during this read, and it ends when
    // open returns.
    StoreLock lock(m_folder, LOCK_SH);
    // A damaged file still opens, with no values.
    m_bDamaged = readValues(filePath(), m_values) == ReadResult::Damaged;
    m_bOpen = true;
    return true;
}

void SettingsStore::close() {
    m_values.clear();
    m_bOpen = false;
    m_bDamaged = false;
}

std::optional<SettingValue> SettingsStore::query(const std::string &name) const {
    auto it = m_values.find(name);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

std::optional<std::uint32_t> SettingsStore::queryNumber(const std::string &name) const {
    auto it = m_values.find(name);
    if (it == m_values.end()) return std::nullopt;
    // A value of the other type reads as absent.
    if (const auto *number = std::get_if<std::uint32_t>(&it->second)) return *number;
    return std::nullopt;
}

std::optional<std::wstring> SettingsStore::queryText(const std::string &name) const {
    auto it = m_values.find(name);
    if (it == m_values.end()) return std::nullopt;
    if (const auto *text = std::get_if<std::wstring>(&it->second)) return *text;
    return std::nullopt;
}

bool SettingsStore::setNumber(const std::string &name, std::uint32_t value) {
    return write(name, value);
}

bool SettingsStore::setText(const std::string &name, const std::wstring &value) {
    return write(name, value);
}

bool SettingsStore::write(const std::string &name, const SettingValue &value) {
    if (!m_bOpen) return false;
    // Held across the re-read, the replacement and the update of m_values, so two writers cannot
    // both start from the same old contents and drop each other's value.
    StoreLock lock(m_folder, LOCK_EX);
    const fs::path file = filePath();
    // Re-read under the exclusive lock: another player may have written since open().
    settingsfile::Values values;
    ReadResult read = readValues(file, values);
    if (read == ReadResult::Damaged) {
        // A damaged file is overwritten only once its copy exists.
        if (!keepDamagedFile(file)) return false;
        values.clear();
    }
    // Replaces any value of that name, whichever type it had.
    values[name] = value;
    const std::string data = settingsfile::serialize(values);

    // Private (it may hold the stream key), and by the product's one writing rule.
    CTemporaryFile out(file.string(), WriteRules().Mode(0600));
    // On failure, m_values and m_bDamaged keep what open read.
    if (!out.Write(data.data(), data.size()) || !out.Commit()) return false;
    // m_values now holds the whole new file, including other players' values written since open.
    m_values = std::move(values);
    m_bDamaged = false;
    return true;
}

}  // namespace korvex
