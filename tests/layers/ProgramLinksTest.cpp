// The programs that stand on the libraries alone link no toolkit: the command line, the
// thumbnailer and the recorder-writer run on a server without Qt.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// What the dynamic loader would map for `program`, as ldd lists it.
std::string LinkedLibraries(const std::string &program) {
    std::string out;
    const std::string command = "ldd '" + program + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
}

}  // namespace

TEST(ProgramLinks, LibraryProgramsLinkNoQt) {
    for (const char *program : {KORVEX_CLI_PATH, KORVEX_THUMBNAIL_PATH, KORVEX_REC_PATH}) {
        const std::string libraries = LinkedLibraries(program);
        SCOPED_TRACE(program);
        ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;  // ldd did run
        EXPECT_EQ(libraries.find("libQt"), std::string::npos) << libraries;
    }
}
