// The zoom window at 400 percent under a real X server (korvex-zoomshot, which also makes
// docs/zoom-400.png): what the screen shows in the main view, where the enlarged part keeps its
// shape, is FFmpeg's crop and scale of the same frame of the recording, to within 30 dB PSNR.
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "FfmpegTools.h"
#include "RecordingFixture.h"
#include "TempFolder.h"

namespace {

// zoom.txt: one name a line, followed by its numbers.
std::map<std::string, std::vector<int>> ReadInfo(const std::string &path) {
    std::map<std::string, std::vector<int>> info;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        for (int v; words >> v;) info[name].push_back(v);
    }
    return info;
}

// PSNR over the three colours of the pixels outside `covered`; `other` holds B, G, R, A rows.
double Psnr(const QImage &shown, const std::string &other, const QRect &covered) {
    double sum = 0;
    long n = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            if (covered.contains(x, y)) continue;
            const QRgb p = shown.pixel(x, y);
            const auto *q = reinterpret_cast<const unsigned char *>(other.data()) + (std::size_t(y) * shown.width() + x) * 4;
            for (auto [a, b] : {std::pair{qBlue(p), int(q[0])}, {qGreen(p), int(q[1])}, {qRed(p), int(q[2])}})
                sum += double(a - b) * (a - b);
            n += 3;
        }
    if (n == 0) return 0;
    return sum == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 * n / sum);
}

}  // namespace

TEST(ZoomScreenshot, UnderXvfbTheMainViewShowsFfmpegsCropAndScaleOfTheFrame) {
    if (korvex::test::runProcess({"sh", "-c", "command -v xvfb-run"}).status != 0) GTEST_SKIP() << "xvfb-run missing";
    const std::string recording = korvex::test::makeRecording({"--seconds", "4"});
    ASSERT_FALSE(recording.empty());
    TempFolder out;
    // The X server's number is searched from 181 up, away from where other test groups start.
    const auto run = korvex::test::runProcess({"xvfb-run", "-a", "-n", "181", "-s", "-screen 0 1280x800x24", "env",
                                               "QT_QPA_PLATFORM=xcb", KORVEX_ZOOMSHOT_PATH, recording,
                                               (out.path() / "zoom-400.png").string(), out.path().string()});
    ASSERT_EQ(run.status, 0) << run.err;

    auto info = ReadInfo((out.path() / "zoom.txt").string());
    ASSERT_EQ(info["frame"].size(), 1u);
    ASSERT_EQ(info["region"].size(), 4u);
    ASSERT_EQ(info["view"].size(), 2u);
    ASSERT_EQ(info["covered"].size(), 4u);
    ASSERT_EQ(info["picture"].size(), 4u);
    EXPECT_EQ(info["magnification"], std::vector<int>{400});
    // The middle quarter of each side of the 704 x 576 picture.
    EXPECT_EQ(info["region"], (std::vector<int>{264, 216, 440, 360}));
    const QImage whole(QString::fromStdString((out.path() / "view.png").string()));
    ASSERT_EQ(whole.width(), info["view"][0]);
    ASSERT_EQ(whole.height(), info["view"][1]);
    // The part has the picture's shape: it fills the view's width or height, centred.
    const std::vector<int> &p = info["picture"];
    const QRect part(p[0], p[1], p[2], p[3]);
    ASSERT_TRUE(QRect(QPoint(0, 0), whole.size()).contains(part));
    EXPECT_TRUE(part.width() == whole.width() || part.height() == whole.height());
    EXPECT_NEAR(double(part.width()) / part.height(), 704.0 / 576.0, 0.01);
    const QImage view = whole.copy(part);
    const QImage shot(QString::fromStdString((out.path() / "zoom-400.png").string()));
    EXPECT_GT(shot.width(), view.width());
    EXPECT_GT(shot.height(), view.height());

    // The same frame, by the number the recorder wrote into each picture.
    const std::vector<int> numbers = korvex::test::ffmpegFrameNumbers(recording, 40);
    const auto at = std::find(numbers.begin(), numbers.end(), info["frame"][0]);
    ASSERT_NE(at, numbers.end());
    const std::vector<int> &r = info["region"];
    std::ostringstream filter;
    filter << "select=eq(n\\," << (at - numbers.begin()) << "),crop=" << r[2] - r[0] << ":" << r[3] - r[1] << ":"
           << r[0] << ":" << r[1] << ",scale=" << view.width() << ":" << view.height();
    const auto ffmpeg = korvex::test::runProcess({"ffmpeg", "-nostdin", "-v", "error", "-skip_initial_bytes", "40", "-i",
                                                  recording, "-map", "0:v:0", "-vf", filter.str(), "-fps_mode",
                                                  "passthrough", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                                                  "bgra", "pipe:1"});
    ASSERT_EQ(ffmpeg.out.size(), std::size_t(view.width()) * view.height() * 4) << ffmpeg.err;
    const std::vector<int> &c = info["covered"];
    const double psnr = Psnr(view, ffmpeg.out, QRect(c[0], c[1], c[2], c[3]).translated(-part.topLeft()));
    EXPECT_GE(psnr, 30.0);
    std::printf("PSNR of the enlarged quarter against FFmpeg: %.1f dB\n", psnr);
}
