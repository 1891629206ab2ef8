#include "korvex/FreeSpace.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <mutex>

namespace korvex {
namespace {

std::mutex g_hookMutex;
std::function<std::uint64_t(const std::string &)> g_hook;  // guarded by g_hookMutex

bool isFolder(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The path's nearest existing folder: the file about to be written does not exist yet, and
// neither may some folders on the way to it.
std::string nearestFolder(std::string path) {
    while (!path.empty()) {
        if (isFolder(path)) return path;
        const std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos) return ".";
        path = slash == 0 ? "/" : path.substr(0, slash);
    }
    return {};
}

}  // namespace

std::uint64_t FreeDiskBytes(const std::string &path) {
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        if (g_hook) return g_hook(path);
    }
    if (path.empty()) return 0;
    const std::string folder = nearestFolder(path);
    struct statvfs vfs {};
    if (folder.empty() || ::statvfs(folder.c_str(), &vfs) != 0) return 0;
    return static_cast<std::uint64_t>(vfs.f_bfree) * vfs.f_frsize;
}

void SetFreeSpaceHook(std::function<std::uint64_t(const std::string &)> hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = std::move(hook);
}

}  // namespace korvex
