#pragma once
// Libraries of the project that are loaded while the program runs (the merge and conversion
// libraries): looked up next to the running program first, then in the installed library
// folder, and never unloaded, so that function pointers taken from them stay valid for the
// life of the process.
#include <string>
#include <vector>

namespace korvex {

// The folders searched, in order: the running program's own folder, then the folder the
// libraries are installed to (fixed when the project is built).
std::vector<std::string> DefaultLibraryFolders();

class RuntimeLibraries {
public:
    RuntimeLibraries() : m_folders(DefaultLibraryFolders()) {}
    explicit RuntimeLibraries(std::vector<std::string> folders) : m_folders(std::move(folders)) {}

    // The library's handle (dlopen's), opened on first request and kept; nullptr when no
    // folder holds a loadable file of that name. A failed attempt is tried again next time.
    void *Load(const std::string &fileName);
    // The entry point `symbol` of an already loaded library; nullptr when absent.
    static void *Symbol(void *library, const char *symbol);

    const std::vector<std::string> &Folders() const { return m_folders; }

private:
    std::vector<std::string> m_folders;
};

}  // namespace korvex
