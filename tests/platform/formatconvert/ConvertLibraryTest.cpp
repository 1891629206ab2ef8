// libFormatConvert on real recordings: the AVI that ffprobe accepts with the right codec, size
// and frame count, whose pictures are the recording's frame for frame, that GStreamer's
// avidemux plays; the sound as PCM or as G.711 tags; Stop and failures leave no target;
// sources it refuses; korvex-cli to-avi.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ConvertTestSupport.h"
#include "FfmpegTools.h"
#include "RecordingFixture.h"
#include "ScopedEnv.h"

namespace fs = std::filesystem;
using namespace korvex::test;

namespace {

std::vector<std::string> Listing(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(ConvertLibrary, AllThreeAreFoundBesideTheProgram) { ASSERT_TRUE(ConvertLibrary().IsComplete()); }

// Each kind of recording becomes an AVI of the same codec, size and frame count whose N-th
// picture is the recording's N-th (the frame numbers the recorder drew, read from every picture
// ffmpeg decodes, and PSNR against the recording's decode), with the sound in the form asked.
TEST(ConvertLibrary, AviHoldsTheRecordingFrameForFrame) {
    struct Case {
        const char *what;
        std::vector<std::string> rec;
        std::string ext;
        int audioForm;  // field 17: 1 G.711 as it is, 2 PCM; 0: sound left out (field 16)
        const char *codec, *audioCodec;
        int frames;
    } cases[] = {
        {"H.264 with B-frames, A-law to PCM", {"--seconds", "3", "--size", "352x288", "--bframes", "2", "--audio", "alaw"},
         ".mp4", 2, "h264", "pcm_s16le", 75},
        {"H.265, mu-law kept", {"--seconds", "2", "--size", "320x240", "--codec", "h265", "--audio", "ulaw"}, ".mp4", 1,
         "hevc", "pcm_mulaw", 50},
        {"A-law kept", {"--seconds", "2", "--size", "320x240", "--audio", "alaw"}, ".mp4", 1, "h264", "pcm_alaw", 50},
        {"sound left out", {"--seconds", "2", "--size", "320x240", "--audio", "alaw"}, ".mp4", 0, "h264", "", 50},
        {"bare H.264 at 30 frames/s", {"--seconds", "2", "--size", "320x240", "--container", "es", "--fps", "30"}, ".264",
         2, "h264", "", 60},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string rec = makeRecording(c.rec, c.ext);
        const std::string avi = tempPath(".avi");
        auto para = korvex::convert::DialogParameters();
        if (c.audioForm == 0) para[15] = 0;
        else para[16] = c.audioForm;
        ASSERT_EQ(Convert(rec, avi, para), FMTCVT_STATE_DONE);
        EXPECT_EQ(Probe(avi, "v:0", "codec_name"), c.codec);
        EXPECT_EQ(Probe(avi, "v:0", "width"), c.rec[3].substr(0, 3));
        EXPECT_EQ(Probe(avi, "v:0", "nb_frames"), std::to_string(c.frames));
        EXPECT_EQ(Probe(avi, "a:0", "codec_name"), c.audioCodec);
        if (*c.audioCodec) EXPECT_EQ(Probe(avi, "a:0", "sample_rate"), "8000");

        std::string errors;
        const std::vector<int> numbers = ffmpegFrameNumbers(avi, 0, &errors);
        std::vector<int> expected(c.frames);
        for (int i = 0; i < c.frames; ++i) expected[i] = i;
        EXPECT_EQ(numbers, expected);
        EXPECT_EQ(errors, "");
        // Every picture against the recording's own, as FFmpeg decodes both.
        const int skip = c.ext == ".264" ? 0 : 40;
        std::vector<std::string> psnr = {"ffmpeg", "-nostdin", "-i", avi, "-skip_initial_bytes", std::to_string(skip)};
        if (skip) psnr.insert(psnr.end(), {"-f", "mpeg"});
        // Paired by their place in presentation order, whatever each container's clock.
        psnr.insert(psnr.end(), {"-i", rec, "-lavfi", "[0:v]settb=1/25,setpts=N[a];[1:v]settb=1/25,setpts=N[b];[a][b]psnr",
                                 "-f", "null", "-"});
        const ProcessResult r = runProcess(psnr);
        const auto at = r.err.find("average:");
        ASSERT_NE(at, std::string::npos) << r.err;
        const std::string value = r.err.substr(at + 8, r.err.find(' ', at) - at - 8);
        EXPECT_TRUE(value == "inf" || std::stod(value) >= 40.0) << value;
    }
}

// GStreamer's avidemux (the common-format engine's reader) plays the AVI to its end: every
// picture decoded, the sound through.
TEST(ConvertLibrary, PlaysThroughAvidemux) {
    const std::string rec = makeRecording({"--seconds", "2", "--size", "320x240", "--bframes", "1", "--audio", "alaw"});
    const std::string avi = tempPath(".avi");
    ASSERT_EQ(Convert(rec, avi), FMTCVT_STATE_DONE);
    gst_init(nullptr, nullptr);
    GError *error = nullptr;
    const std::string description = "filesrc location=\"" + avi +
                                    "\" ! avidemux name=d d.video_0 ! queue ! h264parse ! avdec_h264 ! "
                                    "fakesink name=v signal-handoffs=true sync=false "
                                    "d.audio_0 ! queue ! audioconvert ! fakesink name=a signal-handoffs=true sync=false";
    GstElement *pipeline = gst_parse_launch(description.c_str(), &error);
    ASSERT_NE(pipeline, nullptr) << (error ? error->message : "");
    struct Counts {
        int pictures = 0, sound = 0;
    } counts;
    auto count = +[](GstElement *, GstBuffer *, GstPad *, gpointer n) { ++*static_cast<int *>(n); };
    GstElement *v = gst_bin_get_by_name(GST_BIN(pipeline), "v"), *a = gst_bin_get_by_name(GST_BIN(pipeline), "a");
    g_signal_connect(v, "handoff", G_CALLBACK(count), &counts.pictures);
    g_signal_connect(a, "handoff", G_CALLBACK(count), &counts.sound);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus *bus = gst_element_get_bus(pipeline);
    GstMessage *msg = gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND,
                                                 static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(GST_MESSAGE_TYPE(msg), GST_MESSAGE_EOS);
    gst_message_unref(msg);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(v);
    gst_object_unref(a);
    gst_object_unref(pipeline);
    EXPECT_EQ(counts.pictures, 50);
    EXPECT_GT(counts.sound, 0);
}

// Stop during a conversion removes the partial target (and its temporary file); an older file
// of the target's name is left as it was.
TEST(ConvertLibrary, StopLeavesNoTarget) {
    const std::string rec = makeRecording({"--seconds", "120", "--size", "1280x720", "--gop", "50", "--loop",
                                           "--audio", "alaw"});
    const std::string folder = tempPath("-stop");
    fs::create_directories(folder);
    for (bool older : {false, true}) {
        const std::string avi = folder + "/out.avi";
        if (older) std::ofstream(avi) << "older file";
        const auto &lib = ConvertLibrary();
        FMTCVT_HANDLE h = nullptr;
        ASSERT_EQ(lib.Create(&h), FMTCVT_OK);
        const auto para = korvex::convert::DialogParameters();
        ASSERT_EQ(lib.Initial(h, rec.c_str(), avi.c_str()), FMTCVT_OK);
        ASSERT_EQ(lib.SetPara(h, para.data()), FMTCVT_OK);
        ASSERT_EQ(lib.Start(h), FMTCVT_OK);
        int32_t percent = 0, state = FMTCVT_STATE_RUNNING;
        while (percent == 0 && state == FMTCVT_STATE_RUNNING) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            lib.GetConvertPerc(h, &percent);
            lib.GetState(h, &state);
        }
        EXPECT_LT(percent, 100);
        lib.Stop(h);
        lib.GetState(h, &state);
        EXPECT_EQ(state, FMTCVT_STATE_STOPPED);
        EXPECT_EQ(lib.Release(h), FMTCVT_OK);
        if (older) {
            EXPECT_EQ(Listing(folder), std::vector<std::string>{"out.avi"});
            std::ifstream in(avi);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "older file");
        } else {
            EXPECT_TRUE(Listing(folder).empty());
        }
    }
    fs::remove_all(folder);
}

// A damaged recording (garbage in the middle, the tail cut inside a packet) converts to what
// can be read of it, and that plays; the conversion names the stretch it skipped (the bytes,
// and the frames that started in them), and korvex-cli lists it and exits 3. A whole
// recording leaves nothing out.
TEST(ConvertLibrary, DamagedSourceConvertsAndSaysWhatItLeftOut) {
    const std::string rec = makeRecording({"--seconds", "3", "--size", "320x240", "--bframes", "1", "--audio", "alaw"});
    std::ifstream in(rec, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    const std::size_t from = bytes.size() / 3, to = from + 2000;
    for (std::size_t i = from; i < to; ++i) bytes[i] = char(0xA5 ^ (i * 13));
    bytes.resize(bytes.size() * 3 / 4 + 11);
    const std::string damaged = tempPath("-damaged.mp4"), avi = tempPath(".avi");
    std::ofstream(damaged, std::ios::binary) << bytes;

    auto leftOutOf = [](const std::string &source, const std::string &target) {
        const auto &lib = ConvertLibrary();
        FMTCVT_HANDLE h = nullptr;
        const auto para = korvex::convert::DialogParameters();
        EXPECT_EQ(lib.Create(&h), FMTCVT_OK);
        EXPECT_EQ(lib.Initial(h, source.c_str(), target.c_str()), FMTCVT_OK);
        EXPECT_EQ(lib.SetPara(h, para.data()), FMTCVT_OK);
        EXPECT_EQ(lib.Start(h), FMTCVT_OK);
        int32_t state = FMTCVT_STATE_RUNNING;
        while (state == FMTCVT_STATE_RUNNING) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            lib.GetState(h, &state);
        }
        EXPECT_EQ(state, FMTCVT_STATE_DONE);
        std::vector<FMTCVT_LEFT_OUT> leftOut = lib.LeftOut(h);
        lib.Release(h);
        return leftOut;
    };
    EXPECT_TRUE(leftOutOf(rec, tempPath(".avi")).empty());
    const std::vector<FMTCVT_LEFT_OUT> leftOut = leftOutOf(damaged, avi);
    ASSERT_EQ(leftOut.size(), 1u);
    EXPECT_GE(leftOut[0].fromByte, from);
    EXPECT_LT(leftOut[0].fromByte, to);
    EXPECT_GE(leftOut[0].toByte, to);
    EXPECT_LT(leftOut[0].toByte, to + 64 * 1024);
    EXPECT_GE(leftOut[0].frameCount, 1u);
    EXPECT_LE(leftOut[0].frameCount, 10u);
    EXPECT_GE(leftOut[0].firstFrame, 15u);
    EXPECT_LE(leftOut[0].firstFrame + leftOut[0].frameCount, 35u);

    const int frames = std::stoi(Probe(avi, "v:0", "nb_frames"));
    EXPECT_GT(frames, 30);
    EXPECT_LT(frames, 75);
    EXPECT_EQ(runProcess({"ffmpeg", "-nostdin", "-v", "fatal", "-i", avi, "-f", "null", "-"}).status, 0);

    const std::string cliAvi = tempPath(".avi");
    const ProcessResult cli = runProcess({KORVEX_CLI_PATH, "to-avi", damaged, cliAvi});
    EXPECT_EQ(cli.status, 3) << cli.err;
    EXPECT_TRUE(fs::exists(cliAvi));
    const std::string line = "left out: " + damaged + " bytes " + std::to_string(leftOut[0].fromByte) + "-" +
                             std::to_string(leftOut[0].toByte - 1) + " frames " +
                             std::to_string(leftOut[0].firstFrame) + "-" +
                             std::to_string(leftOut[0].firstFrame + leftOut[0].frameCount - 1) + "\n";
    EXPECT_NE(cli.out.find(line), std::string::npos) << cli.out;
    EXPECT_NE(cli.out.find("result: incomplete\n"), std::string::npos) << cli.out;
}

// A read error part way through the recording fails the conversion (it is no end of the
// file): no AVI and no temporary file are left, and korvex-cli to-avi exits 2.
TEST(ConvertLibrary, ReadErrorFailsAndLeavesNoAvi) {
    // Large enough that the error lies well past the first read.
    const std::string rec = makeRecording({"--seconds", "20", "--size", "1280x720", "--gop", "50", "--loop",
                                           "--audio", "alaw"});
    const std::string folder = tempPath("-read-error");
    fs::create_directories(folder);
    const std::string avi = folder + "/out.avi";
    ScopedEnv error("KORVEX_TEST_READ_ERROR_AT", std::to_string(fs::file_size(rec) * 2 / 3));
    EXPECT_EQ(Convert(rec, avi), FMTCVT_STATE_FAILED);
    EXPECT_TRUE(Listing(folder).empty());
    const ProcessResult cli = runProcess({KORVEX_CLI_PATH, "to-avi", rec, avi});
    EXPECT_EQ(cli.status, 2) << cli.err;
    EXPECT_NE(cli.err.find("conversion failed"), std::string::npos) << cli.err;
    EXPECT_TRUE(Listing(folder).empty());
    fs::remove_all(folder);
}

// Sources that are not converted, parameters out of range, and calls out of order.
TEST(ConvertLibrary, Refusals) {
    const std::string rec = makeRecording({"--seconds", "1", "--size", "320x240"});
    const std::string text = tempPath("-notes.mp4");
    std::ofstream(text) << "not a recording\n";
    const std::string avi = tempPath(".avi");
    struct Case {
        const char *what;
        std::string source, target;
        int32_t code;
    } cases[] = {
        {"text", text, avi, FMTCVT_ERR_FORMAT},
        {"missing", tempPath("-missing.mp4"), avi, FMTCVT_ERR_OPEN},
        {"encrypted", makeRecording({"--seconds", "1", "--size", "320x240", "--encrypt", "0123456789abcdef"}), avi,
         FMTCVT_ERR_ENCRYPTED},
        {"the source as target", rec, rec, FMTCVT_ERR_SAME_FILE},
        {"no target", rec, "", FMTCVT_ERR_PARAM},
    };
    for (const Case &c : cases) EXPECT_EQ(Convert(c.source, c.target), -c.code) << c.what;
    EXPECT_FALSE(fs::exists(avi));

    auto para = korvex::convert::DialogParameters();
    for (auto [field, value] : {std::pair{14, 1}, {15, 2}, {16, 3}, {3, 1000}, {0, 0}}) {
        auto bad = para;
        bad[field] = value;
        EXPECT_EQ(Convert(rec, avi, bad), -FMTCVT_ERR_PARAM) << "field " << field + 1;
    }
    const auto &lib = ConvertLibrary();
    FMTCVT_HANDLE h = nullptr;
    ASSERT_EQ(lib.Create(&h), FMTCVT_OK);
    EXPECT_EQ(lib.Start(h), FMTCVT_ERR_STATE);  // not initialised
    EXPECT_EQ(lib.Release(h), FMTCVT_OK);
    EXPECT_EQ(lib.Release(h), FMTCVT_ERR_PARAM);  // a stale handle is refused, not followed
}

// korvex-cli to-avi: exit 0 and the AVI; a source that is no recording exit 2 and no file; a
// wrong command line exit 1.
TEST(ConvertCli, ExitCodes) {
    const std::string rec = makeRecording({"--seconds", "1", "--size", "320x240", "--audio", "alaw"});
    const std::string avi = tempPath(".avi");
    const ProcessResult ok = runProcess({KORVEX_CLI_PATH, "to-avi", rec, avi, "--audio", "g711"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(Probe(avi, "a:0", "codec_name"), "pcm_alaw");
    const std::string text = tempPath("-notes.mp4"), none = tempPath(".avi");
    std::ofstream(text) << "text";
    const ProcessResult refused = runProcess({KORVEX_CLI_PATH, "to-avi", text, none});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("not a recording"), std::string::npos);
    EXPECT_FALSE(fs::exists(none));
    EXPECT_EQ(runProcess({KORVEX_CLI_PATH, "to-avi", rec, avi, "--audio", "mp3"}).status, 64);
}
