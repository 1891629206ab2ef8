// Every common container the engine is meant for: the probe accepts it and the engine opens
// it, decodes both its streams and plays it in time.
#include <gtest/gtest.h>

#include "CDxCtrl.h"
#include "GraphTestUtil.h"
#include "MediaFiles.h"

using namespace dshowtest;
using namespace korvex::test;
using namespace std::chrono_literals;

class CommonFormat : public ::testing::TestWithParam<const char *> {};

TEST_P(CommonFormat, ProbeAcceptsAndEnginePlaysBothStreams) {
    const std::string path = MediaPath(GetParam());
    ASSERT_FALSE(path.empty()) << "ffmpeg could not make " << GetParam();

    CDxCtrl probe(CDXGraph::Output::Fake);
    EXPECT_TRUE(probe.ProbeRender(Wide(path)));

    CDxCtrl engine(CDXGraph::Output::Fake);
    ASSERT_TRUE(engine.OpenFile(Wide(path)));
    EXPECT_EQ(engine.GetFileTime(), 2u);  // 2.5 s, truncated
    ASSERT_TRUE(engine.Play(nullptr));
    EXPECT_TRUE(WaitUntil([&] { return Position(engine) >= 5'000'000; }, 5s)) << "position " << Position(engine);
    EXPECT_EQ(LastSampleType(engine, "video-sink"), "video/x-raw");
    EXPECT_EQ(LastSampleType(engine, "audio-sink"), "audio/x-raw");
    EXPECT_LE(engine.GetPlayedTime(), 2u);
    EXPECT_TRUE(engine.CloseFile());
    EXPECT_EQ(engine.Graph(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Containers, CommonFormat, ::testing::ValuesIn(kContainerClips), ClipTestName);
