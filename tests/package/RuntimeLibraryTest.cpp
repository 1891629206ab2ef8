// Where a library loaded at run time is looked for: next to the program, in the installed
// package's private library folder, then in the build tree's lib/ (where this test finds
// libStreamPlay, as the build's programs do); a name found nowhere is left to dlopen.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "korvex/RuntimeLibrary.h"

namespace fs = std::filesystem;

TEST(RuntimeLibrary, FoundBesideTheProgramsThenLeftToDlopen) {
    const std::string found = korvex::RuntimeLibraryPath("libStreamPlay.so.1");
    EXPECT_TRUE(fs::equivalent(found, KORVEX_BUILD_DIR "/lib/libStreamPlay.so.1")) << found;
    void *handle = dlopen(found.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(handle, nullptr) << dlerror();
    if (handle) dlclose(handle);

    for (const std::string name : {"libNoSuchKorvexTool.so", "/opt/elsewhere/libFileEdit.so", "sub/libFileEdit.so", ""})
        EXPECT_EQ(korvex::RuntimeLibraryPath(name), name);
}
