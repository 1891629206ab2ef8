// The probe of the player core on what GStreamer cannot render: every such file is refused
// quickly, quietly and without leaving a pipeline or a thread behind.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

#include "CDxCtrl.h"
#include "MediaFiles.h"

using namespace korvex::test;
using namespace std::chrono_literals;

namespace {

// Which of the eight roles the graph holds, in field order.
std::vector<bool> Roles(const CDXGraph &graph) {
    // The eight flags are all true after Create and all false after Release.
    return {graph.GraphBuilder() != nullptr, graph.MediaControl() != nullptr, graph.MediaEvent() != nullptr,
            graph.BasicAudio() != nullptr,   graph.BasicVideo() != nullptr,   graph.VideoWindow() != nullptr,
            graph.MediaSeeking() != nullptr, graph.FrameStep() != nullptr};
}

// Counts this process's threads as the entries of /proc/self/task, skipping "." and "..". It
// returns 0 if the folder cannot be read.
int ThreadCount() {
    int count = 0;
    if (DIR *dir = opendir("/proc/self/task")) {
        while (dirent *entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
    }
    return count;
}

}  // namespace

TEST(CDxProbe, RefusesWhatCannotBeRendered) {
    const std::string folder = std::filesystem::path(MediaPath("random.bin")).parent_path().string();
    const struct {
        const char *what;
        std::string path;
    } cases[] = {
        {"empty path", ""},
        {"random bytes", MediaPath("random.bin")},
        {"mkv cut inside its header", MediaPath("truncated.mkv")},
        {"empty file", MediaPath("empty.mp4")},
        {"text named .avi", MediaPath("text.avi")},
        {"missing file", folder + "/missing.mp4"},
        {"folder", folder},
        {"path longer than the probe's buffer", folder + "/" + std::string(600, 'x') + ".mp4"},
    };
    // One probe and one engine serve every case, so each refusal must leave them ready for the
    // next path.
    CDxCtrl probe(CDXGraph::Output::Fake);
    CDxCtrl engine(CDXGraph::Output::Fake);
    for (const auto &c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // Each bad path must fail both in ProbeRender and in OpenFile, leave no graph, and take
        // under 10 s for the pair.
        EXPECT_FALSE(probe.ProbeRender(Wide(c.path))) << c.what;
        EXPECT_FALSE(engine.OpenFile(Wide(c.path))) << c.what;
        EXPECT_EQ(engine.Graph(), nullptr) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << c.what;
    }
}

TEST(CDxProbe, ConvertsWidePathsWithoutCuttingThem) {
    const std::string clip = MediaPath("clip.mp4");
    ASSERT_FALSE(clip.empty());
    // The file name mixes accented Latin, CJK, a space and '#'. It only probes if the whole wide
    // path converts to bytes intact.
    const std::string named = std::filesystem::path(clip).parent_path().string() + "/Überwachung 录像 #1.mp4";
    std::filesystem::copy_file(clip, named, std::filesystem::copy_options::overwrite_existing);
    CDxCtrl probe(CDXGraph::Output::Fake);
    EXPECT_TRUE(probe.ProbeRender(Wide(named)));

    char buf[16];
    // ToMultibyte writes UTF-8 into a 16-byte buffer. The ü becomes the two bytes C3 BC, so the 11
    // characters take 12 bytes plus the terminator.
    EXPECT_TRUE(CDxCtrl::ToMultibyte(L"/tmp/a\u00fc.mp4", buf, sizeof buf));
    EXPECT_STREQ(buf, "/tmp/a\xc3\xbc.mp4");
    EXPECT_FALSE(CDxCtrl::ToMultibyte(L"/tmp/abcdefghij.mp4", buf, sizeof buf));  // does not fit
    // A NUL inside the wide string is refused rather than letting the path end early.
    EXPECT_FALSE(CDxCtrl::ToMultibyte(std::wstring(L"/tmp/a\0b", 8), buf, sizeof buf));
    // A lone surrogate has no UTF-8 form and is refused.
    EXPECT_FALSE(CDxCtrl::ToMultibyte(std::wstring(1, static_cast<wchar_t>(0xD800)), buf, sizeof buf));
}

TEST(CDxProbe, HundredProbesLeaveNoPipelineBehind) {
    const std::string random = MediaPath("random.bin");
    const std::string truncated = MediaPath("truncated.mkv");
    const std::string good = MediaPath("clip.mkv");
    ASSERT_FALSE(random.empty());
    ASSERT_FALSE(truncated.empty());
    ASSERT_FALSE(good.empty());
    CDxCtrl probe(CDXGraph::Output::Fake);
    // Warm up once: GStreamer keeps a few process-wide helper threads after first use.
    EXPECT_TRUE(probe.ProbeRender(Wide(good)));
    // The baseline is taken after the warm-up, so helper threads started on first use are not
    // counted as leaks.
    const int pipelines = CDXGraph::LivePipelines();
    const int threads = ThreadCount();
    for (int i = 0; i < 100; ++i) {
        // Odd rounds probe random bytes and even rounds the truncated mkv, 50 of each.
        const std::string &path = i % 2 ? random : truncated;
        ASSERT_FALSE(probe.ProbeRender(Wide(path))) << i;
        ASSERT_EQ(CDXGraph::LivePipelines(), pipelines) << i;
    }
    EXPECT_TRUE(probe.ProbeRender(Wide(good)));
    EXPECT_EQ(CDXGraph::LivePipelines(), pipelines);
    // Up to seven extra threads are tolerated as slack; the pipeline count must match exactly.
    EXPECT_LT(ThreadCount(), threads + 8);
}

TEST(CDXGraph, RolesRegistrationAndEmptyGraph) {
    CDXGraph graph(CDXGraph::Output::Fake);
    // An empty graph refuses everything.
    EXPECT_EQ(graph.Run(), CDXGraph::kFail);
    EXPECT_EQ(graph.Stop(), CDXGraph::kFail);
    EXPECT_EQ(graph.Pause(), CDXGraph::kFail);
    EXPECT_EQ(graph.SetCurrentPosition(1.0), CDXGraph::kFail);
    EXPECT_EQ(graph.RenderFile("/tmp/x.mp4"), CDXGraph::kFail);
    // Attach on an empty graph with nullptr answers 1.
    EXPECT_EQ(graph.Attach(nullptr), 1);

    const int before = CDXGraph::LivePipelines();
    ASSERT_EQ(graph.Create(), CDXGraph::kOk);
    EXPECT_EQ(CDXGraph::LivePipelines(), before + 1);
    // Create works once per graph; a second call fails while the first pipeline is live.
    EXPECT_EQ(graph.Create(), CDXGraph::kFail);
    EXPECT_EQ(Roles(graph), std::vector<bool>(8, true));
    EXPECT_NE(graph.Cookie(), 0u);
    const std::string name = GST_OBJECT_NAME(graph.GraphBuilder());
    EXPECT_TRUE(std::regex_match(name, std::regex("FilterGraph 0x[0-9a-f]+ pid [0-9a-f]+"))) << name;
    // A stopped graph already in the wanted state answers at once.
    EXPECT_EQ(graph.Stop(), CDXGraph::kOk);
    EXPECT_EQ(graph.Stop(), CDXGraph::kOk);
    // Negative and NaN positions are refused even on a created graph.
    EXPECT_EQ(graph.SetCurrentPosition(-1.0), CDXGraph::kFail);
    EXPECT_EQ(graph.SetCurrentPosition(std::nan("")), CDXGraph::kFail);

    // Another graph's pipeline can be attached and is referenced, not taken over.
    CDXGraph other(CDXGraph::Output::Fake);
    // The attached graph shares the same builder but gets its own cookie. Its Release leaves the
    // pipeline count unchanged until the owner releases.
    EXPECT_EQ(other.Attach(graph.GraphBuilder()), CDXGraph::kOk);
    EXPECT_EQ(other.GraphBuilder(), graph.GraphBuilder());
    EXPECT_NE(other.Cookie(), graph.Cookie());
    other.Release();

    graph.Release();
    EXPECT_EQ(Roles(graph), std::vector<bool>(8, false));
    EXPECT_EQ(graph.Cookie(), 0u);
    // Releasing the creating graph clears every role and the cookie, and brings the live count
    // back to where it started.
    EXPECT_EQ(CDXGraph::LivePipelines(), before);
}
