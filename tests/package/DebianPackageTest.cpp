// The Debian package of this build: cpack makes it, its dependencies are computed from the
// libraries the programs link (with the run-time ones named by the build), it holds the
// install, and lintian finds no error in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Process.h"
#include "RecordingFixture.h"

namespace fs = std::filesystem;
using korvex::test::runProcess;

namespace {

// The value of `field` in dpkg-deb --info's output.
std::string ControlField(const std::string &info, const std::string &field) {
    const std::string key = "\n " + field + ": ";
    const auto at = info.find(key);
    if (at == std::string::npos) return {};
    const auto from = at + key.size();
    return info.substr(from, info.find('\n', from) - from);
}

TEST(DebianPackage, BuildsWithComputedDependenciesAndNoLintianError) {
    const std::string out = korvex::test::testTempDir() + "/deb";
    const auto cpack = runProcess({"cpack", "-G", "DEB", "--config", KORVEX_BUILD_DIR "/CPackConfig.cmake", "-B", out});
    ASSERT_EQ(cpack.status, 0) << cpack.out << cpack.err;
    std::string deb;
    for (const auto &e : fs::directory_iterator(out))
        if (e.path().extension() == ".deb") deb = e.path().string();
    ASSERT_FALSE(deb.empty()) << cpack.out;
    EXPECT_EQ(fs::path(deb).filename().string().rfind("korvex-player_" KORVEX_VERSION_TEXT "_", 0), 0u) << deb;

    const auto info = runProcess({"dpkg-deb", "--info", deb});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(ControlField(info.out, "Package"), "korvex-player");
    EXPECT_EQ(ControlField(info.out, "Version"), KORVEX_VERSION_TEXT);
    const std::string depends = ControlField(info.out, "Depends");
    // Found by dpkg-shlibdeps in the programs and libStreamPlay, with versions.
    for (const std::string lib : {"libc6 (>=", "libavcodec", "libswscale", "libsdl2", "libqt6widgets6", "libgstreamer1.0-0",
                                  "libnettle", "libtinyxml", "libjpeg"})
        EXPECT_NE(depends.find(lib), std::string::npos) << lib << " missing in Depends: " << depends;
    // Loaded at run time, so named by the build.
    EXPECT_NE(depends.find("gstreamer1.0-plugins-base"), std::string::npos) << depends;
    EXPECT_EQ(depends.find("libStreamPlay"), std::string::npos) << "the package's own library is no dependency";

    const auto contents = runProcess({"dpkg-deb", "--contents", deb});
    for (const std::string file : {"./usr/bin/korvex-player", "./usr/bin/korvex-thumbnail", "/korvex-player/libStreamPlay.so.1",
                                   "./usr/share/mime/packages/korvex-player.xml", "./usr/share/man/man1/korvex-cli.1.gz"})
        EXPECT_NE(contents.out.find(file), std::string::npos) << file;

    const auto lintian = runProcess({"lintian", "--no-tag-display-limit", deb});
    std::string errors;
    for (std::size_t at = 0; at < lintian.out.size();) {
        const auto end = lintian.out.find('\n', at);
        const std::string line = lintian.out.substr(at, end - at);
        if (line.rfind("E: ", 0) == 0) errors += line + "\n";
        at = end == std::string::npos ? lintian.out.size() : end + 1;
    }
    EXPECT_EQ(errors, "") << lintian.out << lintian.err;
}

}  // namespace
