#include "korvex/RuntimeLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "korvex/DebugOutput.h"

#ifndef KORVEX_LIBRARY_FOLDER
#define KORVEX_LIBRARY_FOLDER "/usr/local/lib/korvex-player"
#endif

namespace korvex {

std::vector<std::string> DefaultLibraryFolders() {
    std::vector<std::string> folders;
    char exe[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        std::string self(exe, static_cast<std::size_t>(n));
        if (const auto slash = self.rfind('/'); slash != std::string::npos) folders.push_back(self.substr(0, slash));
    }
    folders.emplace_back(KORVEX_LIBRARY_FOLDER);
    return folders;
}

void *RuntimeLibraries::Load(const std::string &fileName) {
    // Only plain names: a name with a folder in it would escape the folders searched.
    if (fileName.empty() || fileName.find('/') != std::string::npos) return nullptr;
    for (const std::string &folder : m_folders) {
        const std::string path = folder + "/" + fileName;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // RTLD_NODELETE: never unloaded, even by a later dlclose.
        if (void *handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) return handle;
        if (const char *err = ::dlerror()) debugOutput(std::string("RuntimeLibraries::Load ") + err);
    }
    return nullptr;
}

void *RuntimeLibraries::Symbol(void *library, const char *symbol) {
    return library ? ::dlsym(library, symbol) : nullptr;
}

}  // namespace korvex
