/*
 * Loads the project's runtime libraries by plain file name from a fixed list of folders derived
 * from the running program's own path. RuntimeLibraryPath only picks the first readable path. Load
 * opens the first regular file that dlopen accepts and logs each refusal.
 */
#include "korvex/RuntimeLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>

#include "korvex/DebugOutput.h"

#ifndef KORVEX_PRIVATE_LIBDIR_FROM_BIN
#error "KORVEX_PRIVATE_LIBDIR_FROM_BIN comes from cmake/KorvexInstall.cmake (target korvex_version)"
#endif

namespace korvex {
namespace {

// The folder of the running program, without a trailing slash; empty when unknown.
std::string ProgramFolder() {
    std::array<char, PATH_MAX> buf{};
    // readlink adds no NUL, so the path is built from the returned length n; 0 or an error gives
    // an empty folder.
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    std::string path(buf.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsRegularFile(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only plain names: a name with a folder in it would escape the folders searched.
bool IsPlainName(const std::string &fileName) {
    return !fileName.empty() && fileName.find('/') == std::string::npos;
}

}  // namespace

std::vector<std::string> DefaultLibraryFolders() {
    const std::string bin = ProgramFolder();
    // Without the program's folder nothing is searched: Load finds nothing and RuntimeLibraryPath
    // returns the bare name.
    if (bin.empty()) return {};
    // The macro is a string literal, joined to "/" at compile time.
    return {bin, bin + "/" KORVEX_PRIVATE_LIBDIR_FROM_BIN, bin + "/../lib"};
}

std::string RuntimeLibraryPath(const std::string &fileName) {
    if (!IsPlainName(fileName)) return fileName;
    for (const std::string &folder : DefaultLibraryFolders()) {
        const std::string candidate = folder + "/" + fileName;
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
    }
    return fileName;
}

void *RuntimeLibraries::Load(const std::string &fileName) {
    if (!IsPlainName(fileName)) return nullptr;
    for (const std::string &folder : m_folders) {
        const std::string path = folder + "/" + fileName;
        if (!IsRegularFile(path)) continue;
        // RTLD_NODELETE: never unloaded, even by a later dlclose.
        if (void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) return handle;
        // A file that dlopen refuses is logged and the next folder is tried.
        if (const char *err = ::dlerror()) debugOutput(std::string("RuntimeLibraries::Load ") + err);
    }
    return nullptr;
}

void *RuntimeLibraries::Symbol(void *library, const char *symbol) {
    return library ? ::dlsym(library, symbol) : nullptr;
}

}  // namespace korvex
