// A recording of more than 2 GiB into AVI: the file has OpenDML parts (AVIX) with their
// indexes, and ffprobe counts every frame through them. Writes and reads about 5 GB, so it
// runs only when asked: KORVEX_LARGE_TESTS=1 ctest -L large (or -R convert.LargeConvert).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ConvertTestSupport.h"
#include "RecordingFixture.h"

namespace fs = std::filesystem;
using namespace korvex::test;

TEST(LargeConvert, OverTwoGiBHasAnOpenDmlIndex) {
    if (!std::getenv("KORVEX_LARGE_TESTS")) GTEST_SKIP() << "set KORVEX_LARGE_TESTS=1 to run it";
    // 1080p at 8 Mbit/s, one GOP repeated: about 2.2 GiB for 40 minutes.
    const std::string rec = tempPath("-large.mp4");
    const std::string avi = tempPath("-large.avi");
    struct Cleanup {
        std::string a, b;
        ~Cleanup() {
            std::error_code ec;
            fs::remove(a, ec);
            fs::remove(b, ec);
        }
    } cleanup{rec, avi};
    ASSERT_EQ(runRecorder({"--size", "1920x1080", "--gop", "50", "--bitrate", "8M", "--seconds", "2400", "--loop",
                           "--audio", "alaw", rec})
                  .status,
              0);
    ASSERT_GT(fs::file_size(rec), 2ull << 30);
    ASSERT_EQ(Convert(rec, avi), FMTCVT_STATE_DONE);
    EXPECT_EQ(Probe(avi, "v:0", "nb_frames"), "60000");  // from the AVI header
    // The OpenDML parts and their super index, as the file holds them.
    std::ifstream in(avi, std::ios::binary);
    std::string head(1 << 16, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_NE(head.find("indx"), std::string::npos);
    EXPECT_NE(head.find("odml"), std::string::npos);
    in.seekg(0, std::ios::end);
    const std::uint64_t size = static_cast<std::uint64_t>(in.tellg());
    EXPECT_GT(size, 2ull << 30);
    // Every frame read through the index of every part.
    const ProcessResult count = runProcess({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets",
                                            "-show_entries", "stream=nb_read_packets", "-of", "default=nw=1:nk=1", avi});
    EXPECT_EQ(count.out, "60000\n");
}
