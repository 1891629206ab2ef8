#include "korvex/RuntimeLibrary.h"

#include <unistd.h>

#include <array>
#include <climits>

#ifndef KORVEX_PRIVATE_LIBDIR_FROM_BIN
#error "KORVEX_PRIVATE_LIBDIR_FROM_BIN comes from cmake/KorvexInstall.cmake (target korvex_version)"
#endif

namespace korvex {
namespace {

// The folder of the running program, without a trailing slash; empty when unknown.
std::string ProgramFolder() {
    std::array<char, PATH_MAX> buf{};
    const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return {};
    std::string path(buf.data(), static_cast<std::size_t>(n));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string RuntimeLibraryPath(const std::string &fileName) {
    const std::string bin = ProgramFolder();
    if (bin.empty() || fileName.empty() || fileName.find('/') != std::string::npos) return fileName;
    for (const char *relative : {"", "/" KORVEX_PRIVATE_LIBDIR_FROM_BIN, "/../lib"}) {
        const std::string candidate = bin + relative + "/" + fileName;
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
    }
    return fileName;
}

}  // namespace korvex
