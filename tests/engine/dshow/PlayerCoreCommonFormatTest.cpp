// The player core over the real libraries: the native probe refuses common-format files, the
// common-format probe takes them, and the core plays them through CDxCtrl with its settings.
#include <gtest/gtest.h>

#include "CDxCtrl.h"
#include "CPlayerCore.h"
#include "CTarnCtrl.h"
#include "GraphTestUtil.h"
#include "MediaFiles.h"

using namespace dshowtest;
using namespace korvex::test;
using namespace std::chrono_literals;

namespace {

CDxCtrl *CommonFormatEngine(CPlayerCore &core) {
    return core.Proxy() ? dynamic_cast<CDxCtrl *>(core.Proxy()->Engine()) : nullptr;
}

}  // namespace

class CoreCommonFormat : public ::testing::TestWithParam<const char *> {};

TEST_P(CoreCommonFormat, ChosenByProbingAndPlayed) {
    const std::string path = MediaPath(GetParam());
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(CTarnCtrl::ProbeFile(Wide(path)));

    CPlayerCore core;
    ASSERT_TRUE(core.Open(Wide(path)));
    EXPECT_EQ(core.EngineType(), ENGINE_COMMON_FORMAT);
    CDxCtrl *engine = CommonFormatEngine(core);
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(core.StartPlayback(Wide(path)));
    EXPECT_EQ(core.FileTime(), 2u);
    EXPECT_TRUE(WaitUntil([&] { return Position(*engine) >= 5'000'000; }, 5s)) << Position(*engine);
    EXPECT_TRUE(core.PauseCore());
    EXPECT_EQ(State(*engine), GST_STATE_PAUSED);
    core.Close();
    EXPECT_EQ(core.Proxy(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Containers, CoreCommonFormat, ::testing::ValuesIn(kContainerClips), ClipTestName);

TEST(CoreCommonFormatSequence, EachFileOnItsOwnMeritsWithTheStoredSpeed) {
    CPlayerCore core;
    core.ChangeSpeedTo(2);  // two Fast steps at every start: still twice the normal rate
    const struct {
        const char *name;
        bool probes;
        std::uint32_t seconds;
        double rate;
    } files[] = {{"clip.avi", true, 2, 2.0}, {"random.bin", false, 0, 0.0}, {"short.mp4", true, 0, 0.0},
                 // ffmpeg writes rm files without an index: GStreamer cannot seek in them, so
                 // no rate change is possible and the file plays at the normal rate.
                 {"clip.rm", true, 2, 1.0},
                 {"truncated.mkv", false, 0, 0.0}, {"long.mp4", true, 59, 2.0}};
    for (const auto &f : files) {
        const std::string path = MediaPath(f.name);
        ASSERT_FALSE(path.empty()) << f.name;
        core.Close();
        ASSERT_EQ(core.Open(Wide(path)), f.probes) << f.name;
        if (!f.probes) {
            EXPECT_EQ(core.EngineType(), ENGINE_NONE) << f.name;
            continue;
        }
        core.StartPlayback(Wide(path));
        EXPECT_EQ(core.FileTime(), f.seconds) << f.name;
        CDxCtrl *engine = CommonFormatEngine(core);
        ASSERT_NE(engine, nullptr) << f.name;
        if (f.seconds == 0) {
            // Rendered by the probe but refused by the engine as too short: nothing plays.
            EXPECT_EQ(engine->Graph(), nullptr) << f.name;
            continue;
        }
        EXPECT_EQ(Rate(*engine), f.rate) << f.name;
        EXPECT_TRUE(WaitUntil([&] { return Position(*engine) > 0; }, 5s)) << f.name;
    }
    core.Close();
}
