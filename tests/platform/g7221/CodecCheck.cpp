/*
 * Builds 16 kHz test signals, runs them through the G.722.1 coder's C interface and through
 * FFmpeg, GStreamer and espeak-ng, and scores the results. Encode packs samples into little-endian
 * blocks for G7221_Encode, DecodeOwn and DecodeLibavcodec turn frames back into samples, and the
 * measures compare input sample i with decoded sample i + kFrame to skip the coder's delay.
 * CoderHandle owns the working memory and handle for one coder and must outlive every call made
 * with get(). Most failures return an empty result, not an error.
 */
#include "CodecCheck.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>

#include "G7221.h"

#include <gst/gst.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace g7221test {
namespace {

// Peak of a 0 dBFS sine, so amplitude = 32767 · 10^(dBFS/20); at -10 dBFS that is about 10362.
constexpr double kFullScale = 32767.0;

// Rounds to the nearest integer and saturates, so a sum of tones that overshoots int16 clips
// instead of wrapping.
std::int16_t clip(double v) { return static_cast<std::int16_t>(std::lrint(std::clamp(v, -32768.0, 32767.0))); }

// Per-frame energies of input and error over the aligned part.
template <typename Fn>
void forAligned(const Samples &input, const Samples &decoded, Fn fn) {
    // Stops at the end of the input or when decoded has no sample at i + kFrame, whichever comes
    // first, so a short decode only shortens the measure.
    for (std::size_t i = 0; i < input.size() && i + kFrame < decoded.size(); ++i)
        fn(i, static_cast<double>(input[i]), static_cast<double>(decoded[i + kFrame]));
}

}  // namespace

Samples Sine(double hz, double dbfs, double seconds, int rate) {
    const double amp = kFullScale * std::pow(10.0, dbfs / 20.0);
    Samples s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = clip(amp * std::sin(2 * std::numbers::pi * hz * i / rate));
    return s;
}

Samples Tones(const std::vector<double> &hz, double dbfsEach, double seconds) {
    const double amp = kFullScale * std::pow(10.0, dbfsEach / 20.0);
    Samples s(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < s.size(); ++i) {
        double v = 0;
        // Each tone starts at a phase equal to its frequency in radians, so the tones do not all
        // start from zero together.
        for (double f : hz) v += amp * std::sin(2 * std::numbers::pi * f * i / kRate + f);
        s[i] = clip(v);
    }
    return s;
}

Samples Chirp(double fromHz, double toHz, double dbfs, double seconds) {
    const double amp = kFullScale * std::pow(10.0, dbfs / 20.0);
    Samples s(static_cast<std::size_t>(seconds * kRate));
    // Sweep rate in Hz per second; 100 to 7000 Hz over 3 s gives 2300 Hz/s, and the phase below
    // integrates fromHz + rate·t.
    const double rate = (toHz - fromHz) / seconds;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        s[i] = clip(amp * std::sin(2 * std::numbers::pi * (fromHz * t + rate * t * t / 2)));
    }
    return s;
}

CoderHandle::CoderHandle(Kind kind, int bitRate) {
    const G7221_PARAM param{G7221_SAMPLE_RATE, 1, bitRate};
    G7221_MEM mem{};
    // If the size query fails, m_memory and m_handle both stay null and the destructor's free does
    // nothing.
    if ((kind == Encoder ? G7221_EncGetMemSize : G7221_DecGetMemSize)(&param, &mem) != G7221_OK) return;
    // aligned_alloc wants a whole number of alignment units; 4544 is not one.
    m_memory = std::aligned_alloc(mem.nAlignment, (mem.nSize + mem.nAlignment - 1) / mem.nAlignment * mem.nAlignment);
    mem.pBase = m_memory;
    if ((kind == Encoder ? G7221_EncCreate : G7221_DecCreate)(&param, &mem, &m_handle) != G7221_OK) m_handle = nullptr;
}

CoderHandle::~CoderHandle() { std::free(m_memory); }

Encoded Encode(const Samples &pcm, int bitRate) {
    Encoded result;
    CoderHandle coder(CoderHandle::Encoder, bitRate);
    void *encoder = coder.get();
    if (!encoder) return result;
    // Bytes per 20 ms frame: 16000 gives 40, 24000 gives 60, 32000 gives 80.
    result.frameBytes = bitRate / 400;
    const std::size_t block = 2 * kFrame;
    // A final partial block keeps the zeros from the initializer of `in`, so the input is padded
    // with silence to a whole block.
    for (std::size_t at = 0; at < pcm.size(); at += block) {
        std::uint8_t in[G7221_BLOCK_PCM_BYTES] = {};
        for (std::size_t i = 0; i < block && at + i < pcm.size(); ++i) {
            const auto u = static_cast<std::uint16_t>(pcm[at + i]);
            in[2 * i] = static_cast<std::uint8_t>(u);
            in[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
        }
        // Holds two frames at the largest rate, 32 kbit/s, which is 160 bytes.
        std::uint8_t out[160];
        G7221_ENC_PROC proc{in, sizeof in, out, sizeof out, 0, 0};
        // Any failed call discards every frame so far, and frameBytes returns as 0.
        if (G7221_Encode(encoder, &proc) != G7221_OK) return {};
        result.frames.insert(result.frames.end(), out, out + proc.nOutputBytes);
        result.shortFrames += proc.nShortFrames;
    }
    return result;
}

Samples DecodeOwn(const Bytes &frames, int bitRate, std::uint32_t *bad) {
    Samples pcm;
    CoderHandle coder(CoderHandle::Decoder, bitRate);
    void *decoder = coder.get();
    if (!decoder) return pcm;
    const std::size_t frameBytes = static_cast<std::size_t>(bitRate / 400);
    // Reset only after the decoder exists, so a failed set-up leaves the caller's count untouched.
    if (bad) *bad = 0;
    // A trailing partial frame is ignored; each whole frame adds exactly kFrame samples.
    for (std::size_t at = 0; at + frameBytes <= frames.size(); at += frameBytes) {
        std::uint8_t out[G7221_FRAME_PCM_BYTES];
        G7221_DEC_PROC proc{frames.data() + at, static_cast<std::uint32_t>(frameBytes), out, sizeof out, 0, 0};
        if (G7221_Decode(decoder, &proc) != G7221_OK) return {};
        if (bad) *bad += proc.nBadFrames;
        for (int i = 0; i < kFrame; ++i) pcm.push_back(static_cast<std::int16_t>(out[2 * i] | out[2 * i + 1] << 8));
    }
    return pcm;
}

Reference DecodeLibavcodec(const Bytes &frames, int frameBytes, bool swapWords) {
    Reference ref;
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_SIREN);
    if (!codec) return ref;
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext *)> ctx(avcodec_alloc_context3(codec), [](AVCodecContext *c) {
        avcodec_free_context(&c);
    });
    ctx->sample_rate = kRate;
    av_channel_layout_default(&ctx->ch_layout, 1);
    if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return ref;
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    for (std::size_t at = 0; at + static_cast<std::size_t>(frameBytes) <= frames.size(); at += frameBytes) {
        av_new_packet(pkt, frameBytes);
        // i ^ 1 swaps the two bytes of each 16-bit word (0↔1, 2↔3), which assumes an even
        // frameBytes.
        for (int i = 0; i < frameBytes; ++i) pkt->data[i] = frames[at + (swapWords ? (i ^ 1) : i)];
        bool got = false;
        if (avcodec_send_packet(ctx.get(), pkt) >= 0) {
            while (avcodec_receive_frame(ctx.get(), frame) >= 0) {
                const auto *f = reinterpret_cast<const float *>(frame->data[0]);
                // The output is read as float samples, scaled by 32768 and clipped to int16.
                for (int i = 0; i < frame->nb_samples; ++i) ref.pcm.push_back(clip(f[i] * 32768.0));
                got = true;
                av_frame_unref(frame);
            }
        }
        // A packet that yields no samples counts as rejected and gets kFrame zeros, so later
        // frames stay aligned in time with the input.
        if (!got) {
            ++ref.rejected;
            ref.pcm.insert(ref.pcm.end(), kFrame, 0);
        }
        av_packet_unref(pkt);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    return ref;
}

Bytes SirenEncodeWithGStreamer(const Samples &pcm) {
    char in[] = "/tmp/korvex-siren-in-XXXXXX", out[] = "/tmp/korvex-siren-out-XXXXXX";
    // mkstemp only reserves the names; the descriptors are closed at once and the files reopened
    // by path.
    const int fdIn = mkstemp(in), fdOut = mkstemp(out);
    if (fdIn >= 0) close(fdIn);
    if (fdOut >= 0) close(fdOut);
    Bytes frames;
    Bytes raw(pcm.size() * 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        raw[2 * i] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(pcm[i]));
        raw[2 * i + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(pcm[i]) >> 8);
    }
    if (fdIn >= 0 && fdOut >= 0 && WriteFile(in, raw)) {
        gst_init(nullptr, nullptr);
        const std::string launch = std::string("filesrc location=") + in +
                                   " ! rawaudioparse format=pcm pcm-format=s16le sample-rate=16000 num-channels=1"
                                   " ! sirenenc ! filesink location=" + out;
        GError *error = nullptr;
        GstElement *pipeline = gst_parse_launch(launch.c_str(), &error);
        if (pipeline && !error) {
            gst_element_set_state(pipeline, GST_STATE_PLAYING);
            GstBus *bus = gst_element_get_bus(pipeline);
            // Waits at most 30 s for end-of-stream or an error; only end-of-stream makes the
            // output file count as a result.
            GstMessage *msg = gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND,
                                                         static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            const bool ok = msg && GST_MESSAGE_TYPE(msg) == GST_MESSAGE_EOS;
            if (msg) gst_message_unref(msg);
            gst_object_unref(bus);
            gst_element_set_state(pipeline, GST_STATE_NULL);
            if (ok) frames = ReadFile(out);
        }
        if (error) g_error_free(error);
        if (pipeline) gst_object_unref(pipeline);
    }
    // Both temporary files are removed whether or not the pipeline ran.
    std::remove(in);
    std::remove(out);
    return frames;
}

double SnrDb(const Samples &input, const Samples &decoded) {
    double signal = 0, error = 0;
    forAligned(input, decoded, [&](std::size_t, double x, double y) {
        signal += x * x;
        error += (x - y) * (x - y);
    });
    // The 1e-9 floor keeps an exact match finite; error energy at 1/1000 of the signal gives 30
    // dB.
    return 10 * std::log10(signal / std::max(error, 1e-9));
}

double SegmentalSnrDb(const Samples &input, const Samples &decoded) {
    // Energy of a frame whose samples all sit at -50 dBFS: about 103.6² · 320 ≈ 3.4e6. Quieter
    // frames are skipped so silence does not drag the mean down.
    const double floor = std::pow(kFullScale * std::pow(10.0, -50.0 / 20.0), 2) * kFrame;
    double sum = 0;
    int frames = 0;
    for (std::size_t start = 0; start + kFrame <= input.size() && start + 2 * kFrame <= decoded.size(); start += kFrame) {
        double signal = 0, error = 0;
        for (int i = 0; i < kFrame; ++i) {
            const double x = input[start + i], y = decoded[start + kFrame + i];
            signal += x * x;
            error += (x - y) * (x - y);
        }
        if (signal < floor) continue;
        sum += std::clamp(10 * std::log10(signal / std::max(error, 1e-9)), -10.0, 35.0);
        ++frames;
    }
    // -100 marks that no frame was loud enough to measure.
    return frames ? sum / frames : -100;
}

double LevelDb(const Samples &input, const Samples &decoded) {
    double in = 0, out = 0;
    forAligned(input, decoded, [&](std::size_t, double x, double y) {
        in += x * x;
        out += y * y;
    });
    // Ratio of output to input energy: half the amplitude out gives about -6.02 dB.
    return 10 * std::log10(out / std::max(in, 1e-9));
}

double ToneHz(const Samples &pcm, int rate) {
    const std::size_t from = pcm.size() / 10, to = pcm.size() - pcm.size() / 10;
    double first = -1, last = -1;
    int crossings = 0;
    for (std::size_t i = from; i + 1 < to; ++i) {
        // Zero groups with the positive samples, so only a change between negative and
        // non-negative counts.
        if ((pcm[i] < 0) == (pcm[i + 1] < 0)) continue;
        // Where the line between the two samples meets zero.
        const double at = static_cast<double>(i) + static_cast<double>(pcm[i]) / (pcm[i] - pcm[i + 1]);
        if (first < 0) first = at;
        last = at;
        ++crossings;
    }
    // Crossings are half periods: at 1000 Hz and 16 kHz, 21 crossings span 160 samples, 0.01 s, so
    // 10 cycles give 1000 Hz; fewer than two crossings give 0.
    return crossings > 1 ? (crossings - 1) / 2.0 / ((last - first) / rate) : 0;
}

Samples Speech(const std::string &text, int &rate) {
    char path[] = "/tmp/korvex-speech-XXXXXX.wav";
    // The suffix length 4 keeps ".wav" after the six replaced characters.
    const int fd = mkstemps(path, 4);
    if (fd < 0) return {};
    close(fd);
    const pid_t pid = fork();
    if (pid == 0) {
        execlp("espeak-ng", "espeak-ng", "-v", "en", "-s", "150", "-w", path, text.c_str(), static_cast<char *>(nullptr));
        // Reached only when exec fails; the child exits without running the parent's cleanup.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const Bytes wav = ReadFile(path);
    std::remove(path);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || wav.size() < 12) return {};
    auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | wav[at + 3] << 24); };
    Samples pcm;
    // Walks the RIFF chunks after the 12-byte RIFF/size/WAVE header; each chunk has a 4-byte tag
    // and a 4-byte size.
    for (std::size_t at = 12; at + 8 <= wav.size();) {
        const std::uint32_t size = u32(at + 4);
        // The sample rate sits 4 bytes into the fmt body, after the format tag and channel count.
        if (std::memcmp(&wav[at], "fmt ", 4) == 0) rate = static_cast<int>(u32(at + 12));
        if (std::memcmp(&wav[at], "data", 4) == 0) {
            // A data size larger than the file is cut at the file's end; samples are read as
            // 16-bit little-endian whatever the fmt chunk says.
            const std::size_t end = std::min<std::size_t>(wav.size(), at + 8 + size);
            for (std::size_t i = at + 8; i + 1 < end; i += 2) pcm.push_back(static_cast<std::int16_t>(wav[i] | wav[i + 1] << 8));
            break;
        }
        // Chunks of odd size carry one pad byte.
        at += 8 + size + (size & 1);
    }
    return pcm;
}

Samples Resample(const Samples &pcm, int fromRate, int toRate) {
    SwrContext *swr = nullptr;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    if (swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_S16, toRate, &mono, AV_SAMPLE_FMT_S16, fromRate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
        swr_free(&swr);
        return {};
    }
    // 64 extra samples leave room for what the flush below returns.
    Samples out(static_cast<std::size_t>(swr_get_out_samples(swr, static_cast<int>(pcm.size()))) + 64);
    const std::uint8_t *in[] = {reinterpret_cast<const std::uint8_t *>(pcm.data())};
    std::uint8_t *o[] = {reinterpret_cast<std::uint8_t *>(out.data())};
    int n = swr_convert(swr, o, static_cast<int>(out.size()), in, static_cast<int>(pcm.size()));
    if (n < 0) n = 0;
    std::uint8_t *rest[] = {reinterpret_cast<std::uint8_t *>(out.data() + n)};
    // A null input drains the samples the resampler still holds into the space left after the
    // first call.
    const int tail = swr_convert(swr, rest, static_cast<int>(out.size()) - n, nullptr, 0);
    if (tail > 0) n += tail;
    out.resize(static_cast<std::size_t>(n));
    swr_free(&swr);
    return out;
}

Bytes WavBytes(const Samples &interleaved, int rate, int channels, int bitsPerSample) {
    const int bytesPerSample = bitsPerSample / 8;
    const auto dataSize = static_cast<std::uint32_t>(interleaved.size() * bytesPerSample);
    Bytes b;
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char *t) { b.insert(b.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size counts everything after this field: the 36 bytes of header that follow plus
    // the data.
    put(36 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    // Byte rate then block align, both derived from rate, channels and sample width.
    put(static_cast<std::uint32_t>(rate * channels * bytesPerSample), 4);
    put(static_cast<std::uint32_t>(channels * bytesPerSample), 2);
    put(static_cast<std::uint32_t>(bitsPerSample), 2);
    tag("data");
    put(dataSize, 4);
    for (std::int16_t s : interleaved) {
        // Wider or narrower samples keep the 16-bit value's top bits.
        const auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(s) << 16);
        // Takes the top bytesPerSample bytes of u, least significant first: 0x1234 at 24 bits
        // becomes 00 34 12.
        for (int i = 0; i < bytesPerSample; ++i) b.push_back(static_cast<std::uint8_t>(u >> (8 * (4 - bytesPerSample + i))));
        // 8-bit WAV samples are unsigned, so the sign bit is flipped: 0x12 is written as 0x92.
        if (bytesPerSample == 1) b.back() = static_cast<std::uint8_t>(b.back() ^ 0x80);
    }
    return b;
}

bool WriteFile(const std::string &path, const Bytes &bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // False when the file could not be opened or the write failed.
    return static_cast<bool>(f);
}

Bytes ReadFile(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    // A missing or unreadable file gives an empty result.
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace g7221test
