// The conversion from WAV files, as the dialog and korvex-cli run it, on files of every shape
// the reader meets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CodecCheck.h"
#include "WavFixture.h"
#include "WavToG722.h"

using namespace g7221test;
using korvex::wav2g722::ConversionReport;
using korvex::wav2g722::ConversionRequest;
using korvex::wav2g722::ConversionStatus;

namespace {

ConversionReport convert(const ScratchFolder &dir, const std::string &source, int bitRate = 16000,
                         korvex::wav2g722::CConversionProgress *progress = nullptr) {
    ConversionRequest request;
    request.strSource = source;
    request.strTarget = dir.Path("out.g722");
    request.nBitRate = bitRate;
    request.strTempFolder = dir.Folder();
    return korvex::wav2g722::ConvertWavToG722(request, progress);
}

Samples interleave(const Samples &left, const Samples &right) {
    Samples s;
    for (std::size_t i = 0; i < left.size(); ++i) {
        s.push_back(left[i]);
        s.push_back(right[i]);
    }
    return s;
}

// A WAV file with a LIST chunk before the data and an odd-sized chunk after it.
Bytes wavWithExtraChunks(const Samples &mono) {
    Bytes wav = WavBytes(mono, 16000, 1);
    const Bytes list = {'L', 'I', 'S', 'T', 10, 0, 0, 0, 'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 0, 0};
    wav.insert(wav.begin() + 36, list.begin(), list.end());
    const Bytes trailing = {'j', 'u', 'n', 'k', 333 & 0xFF, 333 >> 8, 0, 0};
    wav.insert(wav.end(), trailing.begin(), trailing.end());
    wav.insert(wav.end(), 333 + 1, 0x7F);
    return wav;
}

}  // namespace

// One second of 16 kHz mono is coded straight from the file: 25 blocks of 1280 bytes, 2000
// bytes of frames, no temporary file; and the frames decode back to the sound.
TEST(Conversion, SixteenKilohertzMonoIsCodedDirectly) {
    ScratchFolder dir;
    const Samples tone = Sine(1000, -10, 1);
    for (const auto &[name, wav] : {std::pair{"canonical", WavBytes(tone, 16000, 1)},
                                    std::pair{"LIST before data, odd chunk after", wavWithExtraChunks(tone)}}) {
        SCOPED_TRACE(name);
        const ConversionReport r = convert(dir, dir.Write("in.wav", wav));
        EXPECT_EQ(r.status, ConversionStatus::Succeeded);
        EXPECT_EQ(r.nReads, 25u);
        EXPECT_EQ(r.nBytesWritten, 2000u);
        EXPECT_TRUE(r.strTempFile.empty());
        const Bytes frames = ReadFile(dir.Path("out.g722"));
        ASSERT_EQ(frames.size(), 2000u);
        EXPECT_GE(SnrDb(tone, DecodeOwn(frames, 16000)), 28.0);
    }
}

// Other rates and stereo go through a temporary file, which is gone afterwards; the pitch and
// the length of the sound survive, whether the source is above or below 16 kHz.
TEST(Conversion, OtherRatesAreConvertedThroughATemporaryFile) {
    struct Case {
        const char *name;
        int rate;
        int channels;
        double expectLevelDb;  // of the 16 kHz mono result against the source's channel
    } cases[] = {
        {"44.1 kHz mono", 44100, 1, 0},
        {"8 kHz mono", 8000, 1, 0},
        {"48 kHz stereo, tone on the left only", 48000, 2, -6.02},
        {"16 kHz stereo", 16000, 2, -6.02},
        {"11025 Hz mono", 11025, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder dir;
        const Samples tone = Sine(1000, -10, 2, c.rate);
        const Samples pcm = c.channels == 2 ? interleave(tone, Samples(tone.size(), 0)) : tone;
        const ConversionReport r = convert(dir, dir.Write("in.wav", WavBytes(pcm, c.rate, c.channels)));
        ASSERT_EQ(r.status, ConversionStatus::Succeeded);
        EXPECT_FALSE(r.strTempFile.empty());
        EXPECT_EQ(r.strTempFile.rfind(dir.Folder(), 0), 0u);
        EXPECT_FALSE(std::filesystem::exists(r.strTempFile));
        EXPECT_EQ(dir.Others("in.wav", "out.g722"), 0);
        // Two seconds: 50 blocks (the resampler's flush may add part of one more).
        EXPECT_NEAR(static_cast<double>(r.nBytesWritten), 4000.0, 80.0);
        const Samples decoded = DecodeOwn(ReadFile(dir.Path("out.g722")), 16000);
        EXPECT_NEAR(ToneHz(decoded, 16000), 1000.0, 2.0);
        const Samples reference = Sine(1000, -10 + c.expectLevelDb, 2);
        EXPECT_NEAR(LevelDb(reference, decoded), 0.0, 0.6);
    }
}

// The last block is filled up with silence, not with what the block before held.
TEST(Conversion, LastBlockIsPaddedWithSilence) {
    ScratchFolder dir;
    Samples sound = Sine(700, -6, 0.1);                     // 1600 samples: 2.5 blocks
    const ConversionReport r = convert(dir, dir.Write("in.wav", WavBytes(sound, 16000, 1)));
    ASSERT_EQ(r.status, ConversionStatus::Succeeded);
    EXPECT_EQ(r.nReads, 3u);
    const Samples decoded = DecodeOwn(ReadFile(dir.Path("out.g722")), 16000);
    ASSERT_EQ(decoded.size(), 1920u);
    // After the sound and the coder's overlap, the output is nearly silent.
    double tail = 0;
    for (std::size_t i = 1600 + 2 * 320; i < decoded.size(); ++i) tail = std::max(tail, std::fabs(1.0 * decoded[i]));
    EXPECT_LT(tail, 200.0);
}

// Every refusal names its reason with the reader's fixed text and leaves nothing behind.
TEST(Conversion, FilesThatAreRefused) {
    ScratchFolder dir;
    const Samples tone = Sine(440, -10, 0.5);
    const Bytes wav = WavBytes(tone, 16000, 1);
    auto patched = [&](std::size_t at, const char *bytes, std::size_t n, Bytes from = {}) {
        if (from.empty()) from = wav;
        std::memcpy(&from[at], bytes, n);
        return from;
    };
    auto withRate = [&](std::uint32_t rate) {  // byte rate kept in step, so only the rate is wrong
        Bytes b = wav;
        for (int i = 0; i < 4; ++i) b[24 + i] = static_cast<std::uint8_t>(rate >> (8 * i));
        for (int i = 0; i < 4; ++i) b[28 + i] = static_cast<std::uint8_t>((rate * 2) >> (8 * i));
        return b;
    };
    Bytes emptyData(wav.begin(), wav.begin() + 44);
    emptyData[40] = emptyData[41] = emptyData[42] = emptyData[43] = 0;
    struct Case {
        const char *name;
        Bytes wav;
        ConversionStatus expected;
        const char *message;
    } cases[] = {
        {"not WAVE", patched(8, "AVI ", 4), ConversionStatus::Failed, "not a WAV file (RIFF WAVE)"},
        {"RIFX", patched(0, "RIFX", 4), ConversionStatus::Failed, "big-endian WAV files (RIFX) are not supported"},
        {"RF64", patched(0, "RF64", 4), ConversionStatus::Failed, "RF64 WAV files are not supported"},
        {"another form", patched(0, "FORM", 4), ConversionStatus::Failed, "not a WAV file (RIFF WAVE)"},
        {"not PCM", patched(20, "\x03\x00", 2), ConversionStatus::Failed, "only PCM WAV files can be converted"},
        {"1 Hz", withRate(1), ConversionStatus::Failed, "the WAV file's sample rate is outside 8000 to 192000 Hz"},
        {"7999 Hz", withRate(7999), ConversionStatus::Failed, "the WAV file's sample rate is outside 8000 to 192000 Hz"},
        {"192001 Hz", withRate(192001), ConversionStatus::Failed, "the WAV file's sample rate is outside 8000 to 192000 Hz"},
        {"block align", patched(32, "\x04\x00", 2), ConversionStatus::Failed,
         "the WAV file's block align or byte rate does not match its format"},
        {"byte rate", patched(28, "\x01\x00\x00\x00", 4), ConversionStatus::Failed,
         "the WAV file's block align or byte rate does not match its format"},
        {"empty data chunk", emptyData, ConversionStatus::Failed, "the WAV file holds no sound"},
        {"8-bit", WavBytes(tone, 16000, 1, 8), ConversionStatus::Failed, "8-bit WAV files cannot be converted"},
        {"8-bit stereo", WavBytes(interleave(tone, tone), 16000, 2, 8), ConversionStatus::Failed,
         "8-bit WAV files cannot be converted"},
        {"24-bit", WavBytes(tone, 16000, 1, 24), ConversionStatus::NotSixteenBit, ""},
        {"32-bit", WavBytes(tone, 44100, 2, 32), ConversionStatus::NotSixteenBit, ""},
        {"no data chunk", patched(36, "dat?", 4), ConversionStatus::Failed, "the WAV file has no data chunk"},
        {"three channels", WavBytes(tone, 16000, 3), ConversionStatus::Failed, ""},
        {"truncated header", Bytes(wav.begin(), wav.begin() + 20), ConversionStatus::Failed, "the WAV file has no usable format chunk"},
        {"empty", Bytes(), ConversionStatus::Failed, "not a WAV file (RIFF WAVE)"},
    };
    const std::string cli = KORVEX_CLI_PATH;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = dir.Write("in.wav", c.wav);
        const ConversionReport r = convert(dir, in);
        EXPECT_EQ(r.status, c.expected);
        EXPECT_EQ(r.strError, c.message);
        EXPECT_FALSE(std::filesystem::exists(dir.Path("out.g722")));
        EXPECT_EQ(dir.Others("in.wav"), 0);
        if (*c.message) {
            const std::string err = dir.Path("err.txt");
            EXPECT_NE(std::system((cli + " wav2g722 '" + in + "' '" + dir.Path("out.g722") + "' 2>'" + err + "'").c_str()), 0);
            const Bytes said = ReadFile(err);
            EXPECT_EQ(std::string(said.begin(), said.end()), std::string("korvex-cli: ") + c.message + "\n");
            std::filesystem::remove(err);
            EXPECT_FALSE(std::filesystem::exists(dir.Path("out.g722")));
        }
    }
    EXPECT_EQ(convert(dir, dir.Path("missing.wav")).status, ConversionStatus::Failed);
    // A target that cannot be created.
    ConversionRequest request;
    request.strSource = dir.Write("in.wav", WavBytes(tone, 16000, 1));
    request.strTarget = dir.Path("no/such/folder/out.g722");
    EXPECT_EQ(korvex::wav2g722::ConvertWavToG722(request, nullptr).status, ConversionStatus::Failed);
}

// The temporary file holds the source's sound at 16 kHz mono: at most about twice the source's
// data (from 8 kHz), never more.
TEST(Conversion, TemporaryFileIsBoundedByTheSource) {
    ScratchFolder dir;
    for (const auto &[rate, channels] : {std::pair{8000, 1}, std::pair{8000, 2}, std::pair{192000, 1}}) {
        SCOPED_TRACE(rate);
        Samples s = Sine(440, -10, 1, rate);
        if (channels == 2) s = interleave(s, s);
        const Bytes wav = WavBytes(s, rate, channels);
        const ConversionReport r = convert(dir, dir.Write("in.wav", wav));
        EXPECT_EQ(r.status, ConversionStatus::Succeeded);
        const std::uint64_t data = wav.size() - 44;
        EXPECT_NEAR(double(r.nTempBytes), 44 + 32000.0, 32000 * 0.02);  // one second at 16 kHz mono
        EXPECT_LE(r.nTempBytes, 2 * data + 44 + 16384);
    }
}

// A data chunk that claims more than the file holds ends with the file.
TEST(Conversion, TruncatedFileIsCodedToItsEnd) {
    ScratchFolder dir;
    Bytes wav = WavBytes(Sine(440, -10, 1), 16000, 1);
    wav.resize(44 + 12800);  // 0.4 s of the 1 s the header announces
    const ConversionReport r = convert(dir, dir.Write("in.wav", wav));
    EXPECT_EQ(r.status, ConversionStatus::Succeeded);
    EXPECT_EQ(r.nReads, 10u);
}

TEST(Conversion, RatesAndCancel) {
    ScratchFolder dir;
    const std::string in = dir.Write("in.wav", WavBytes(Sine(440, -10, 1, 22050), 22050, 1));
    for (int rate : {24000, 32000}) {
        const ConversionReport r = convert(dir, in, rate);
        EXPECT_EQ(r.status, ConversionStatus::Succeeded);
        EXPECT_EQ(r.nBytesWritten % static_cast<std::uint64_t>(rate / 200), 0u);
        EXPECT_NEAR(static_cast<double>(r.nBytesWritten), rate / 8.0, rate / 100.0);
    }
    // Cancelled while converting the rate (nothing written yet) or while coding: an older target
    // stays as it was, and the temporary files go either way.
    const std::string older = dir.Write("out.g722", {'o', 'l', 'd'});
    const std::string direct = dir.Write("direct.wav", WavBytes(Sine(440, -10, 1), 16000, 1));
    for (const std::string &source : {in, direct}) {
        korvex::wav2g722::CConversionProgress progress;
        progress.RequestCancel();
        const ConversionReport r = convert(dir, source, 16000, &progress);
        EXPECT_EQ(r.status, ConversionStatus::Cancelled);
        EXPECT_EQ(ReadFile(older).size(), 3u);
        EXPECT_EQ(dir.Others("in.wav", "direct.wav"), 1);
    }
}

// korvex-cli runs the same conversion.
TEST(Conversion, CommandLine) {
    ScratchFolder dir;
    const std::string in = dir.Write("in.wav", WavBytes(Sine(440, -10, 1), 16000, 1));
    const std::string cli = KORVEX_CLI_PATH;
    const std::string out = dir.Path("cli.g722");
    EXPECT_EQ(std::system((cli + " wav2g722 '" + in + "' '" + out + "' --rate 32000").c_str()), 0);
    EXPECT_EQ(ReadFile(out).size(), 4000u);
    EXPECT_NE(std::system((cli + " wav2g722 '" + in + "' '" + out + "' --rate 8000 2>/dev/null").c_str()), 0);
    const std::string deep = dir.Write("deep.wav", WavBytes(Sine(440, -10, 1), 16000, 1, 24));
    EXPECT_NE(std::system((cli + " wav2g722 '" + deep + "' '" + out + "' 2>/dev/null").c_str()), 0);
}
