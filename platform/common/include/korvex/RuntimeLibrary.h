#pragma once
// Libraries of the project that are loaded while the program runs (the merge and conversion
// libraries): looked up next to the running program first, then in the installed package's
// private library folder, then in the build tree's lib/ beside bin/; never unloaded, so that
// function pointers taken from them stay valid for the life of the process.
#include <string>
#include <vector>

namespace korvex {

// The folders searched, in order: the running program's own folder, the private library
// folder as seen from it (fixed by the install layout, so an installed tree can be moved), and
// ../lib beside it.
std::vector<std::string> DefaultLibraryFolders();

// The full path of the first of those folders that holds `fileName` (e.g. "libFileEdit.so"),
// or `fileName` itself when none does, so that dlopen then searches the program's RUNPATH and
// the system's folders.
std::string RuntimeLibraryPath(const std::string &fileName);

class RuntimeLibraries {
public:
    RuntimeLibraries() : m_folders(DefaultLibraryFolders()) {}
    explicit RuntimeLibraries(std::vector<std::string> folders) : m_folders(std::move(folders)) {}

    // The library's handle (dlopen's), opened on first request and kept; nullptr when no
    // folder holds a loadable file of that name. A failed attempt is tried again next time.
    void *Load(const std::string &fileName);
    // The entry point `symbol` of an already loaded library; nullptr when absent.
    static void *Symbol(void *library, const char *symbol);
    // `fn` set to the entry point `symbol` of `library`, as its function-pointer type (nullptr
    // when absent).
    template <typename F>
    static void Bind(void *library, const char *symbol, F &fn) {
        fn = reinterpret_cast<F>(Symbol(library, symbol));
    }

    const std::vector<std::string> &Folders() const { return m_folders; }

private:
    std::vector<std::string> m_folders;
};

}  // namespace korvex
