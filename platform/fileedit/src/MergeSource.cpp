/*
 * Inspects one recording of a merge list from at most its first kInspectBytes. The container is
 * told by the file header, by a pack start at offset 0, or by an elementary-stream probe. For a
 * Program Stream, inspectProgramStream walks whole units with the PsUnits helpers: it reads the
 * sound type from the stream map and gathers the first video access unit, whose picture size
 * libavcodec's parser then finds. A bare stream gets a header built from these facts, and
 * compatible compares two inspected sources field by field.
 */
#include "MergeSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "FileEdit.h"
#include "PsUnits.h"
#include "korvex/Nal.h"

namespace fileedit {
namespace {

// Picture size from the parameter sets at the start of an access unit, by libavcodec's parser.
void pictureSize(korvex::fmt::Codec codec, const std::uint8_t *data, std::size_t n, int &width, int &height) {
    // Any codec other than H265 is parsed as H264. If the parser or the context cannot be
    // allocated, width and height are left as they were.
    const AVCodecID id = codec == korvex::fmt::Codec::H265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    AVCodecParserContext *parser = av_parser_init(id);
    AVCodecContext *ctx = avcodec_alloc_context3(nullptr);
    if (parser && ctx) {
        // Tells the parser that the buffer holds a whole frame, so one call parses it instead of
        // waiting for more input.
        parser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
        // The parser's bit readers read past the end of what they are given by up to the
        // padding libavcodec asks for; the unit is copied into a buffer that has it, zeroed.
        std::vector<std::uint8_t> padded(n + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::copy(data, data + n, padded.begin());
        std::uint8_t *out = nullptr;
        int outSize = 0;
        av_parser_parse2(parser, ctx, &out, &outSize, padded.data(), static_cast<int>(n), AV_NOPTS_VALUE, AV_NOPTS_VALUE,
                         0);
        // The parser's own size is preferred, with the context's as the fallback; when both are 0
        // the caller rejects the file.
        width = parser->width > 0 ? parser->width : ctx->width;
        height = parser->height > 0 ? parser->height : ctx->height;
    }
    avcodec_free_context(&ctx);
    if (parser) av_parser_close(parser);
}

// The smallest step between the time stamps of the first frames: one frame's duration.
std::int64_t minStep(std::vector<std::int64_t> pts) {
    // Sorting the copy lets out-of-order stamps still give their true gaps. Sorted stamps 0, 3600,
    // 3600, 7200 give gaps 3600, 0 and 3600; zero gaps are skipped, so the step is 3600. Fewer
    // than two stamps give 0.
    std::sort(pts.begin(), pts.end());
    std::int64_t step = 0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (const std::int64_t d = pts[i] - pts[i - 1]; d > 0 && (step == 0 || d < step)) step = d;
    return step;
}

// The Program Stream facts: the sound's stream type, the first picture's size, the frame step.
std::int32_t inspectProgramStream(std::vector<std::uint8_t> &buf, std::size_t from, MergeSource &out) {
    std::vector<std::uint8_t> firstUnit;  // the payload of the first access unit
    bool collecting = false, firstDone = false;
    std::vector<std::int64_t> pts;
    // Starts at the first pack header at or after `from`, past any file header.
    std::size_t pos = findPackStart(buf.data(), buf.size(), from);
    while (pos < buf.size()) {
        std::size_t len = 0;
        const UnitKind kind = unitAt(buf.data() + pos, buf.size() - pos, len);
        if (kind == UnitKind::NeedMore) break;
        if (kind == UnitKind::Damage) {
            // Bytes that are no unit are skipped up to the next pack header.
            pos = findPackStart(buf.data(), buf.size(), pos + 1);
            continue;
        }
        std::uint8_t *u = buf.data() + pos;
        const std::uint8_t id = u[3];
        if (id == kPsm && len >= 16) {
            // The elementary stream map: the sound's stream type.
            std::size_t at = 10 + ((std::size_t(u[8]) << 8) | u[9]);
            if (at + 2 <= len) {
                // The end is capped at the unit's length, so no entry is read past the unit.
                const std::size_t end = std::min(len, at + 2 + ((std::size_t(u[at]) << 8) | u[at + 1]));
                for (at += 2; at + 4 <= end; at += 4 + ((std::size_t(u[at + 2]) << 8) | u[at + 3])) {
                    // Audio stream ids are 0xC0 to 0xDF; the last such entry wins.
                    if (u[at + 1] >= 0xC0 && u[at + 1] <= 0xDF) out.audioType = u[at];
                    // Only a bare stream takes its codec from the map; a file header's codec is
                    // kept.
                    if (u[at + 1] >= 0xE0 && u[at + 1] <= 0xEF && !out.hasHeader && u[at] == korvex::fmt::kStreamTypeH265)
                        out.header.video = korvex::fmt::kVideoH265;
                }
            }
        } else if (id >= 0xE0 && id <= 0xEF) {
            const PesTimes t = pesTimes(u, len);
            if (t.pts) {
                // The first video PTS starts collecting. The next one sets firstDone, so only the
                // first access unit's packets are gathered. Checking collecting before setting it
                // keeps the first PTS from ending the collection at once.
                if (pts.size() < 32) pts.push_back(readTimestamp(t.pts));
                if (collecting) firstDone = true;
                if (!firstDone) collecting = true;
            }
            if (collecting && !firstDone && len > 9) {
                // The PES payload starts after the 9 fixed bytes plus the header data length in
                // byte 8.
                const std::size_t header = 9 + u[8];
                if (header < len) firstUnit.insert(firstUnit.end(), u + header, u + len);
            }
        }
        pos += len;
    }
    if (firstUnit.empty()) return FILE_EDIT_ERR_FORMAT;
    pictureSize(out.header.video == korvex::fmt::kVideoH265 ? korvex::fmt::Codec::H265 : korvex::fmt::Codec::H264,
                firstUnit.data(), firstUnit.size(), out.width, out.height);
    // A header rate of 25 gives 3600 ticks. Without a rate, the smallest timestamp gap is used,
    // and if that is 0 (one stamp), 25 frames/s is assumed.
    out.frameDuration = out.fps > 0 ? 90000 / out.fps : minStep(pts);
    if (out.frameDuration <= 0) out.frameDuration = 90000 / 25;
    return 0;
}

}  // namespace

std::int32_t inspectSource(const std::string &path, MergeSource &out) {
    // Resets every field, so nothing from an earlier inspection survives an early return.
    out = MergeSource{};
    out.path = path;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return FILE_EDIT_ERR_OPEN;
    struct stat st {};
    // Only regular files are accepted.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FILE_EDIT_ERR_OPEN;
    }
    out.size = static_cast<std::uint64_t>(st.st_size);
    // Only what is there (lists of many short recordings are checked one after the other).
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(std::min<std::uint64_t>(out.size, kInspectBytes)));
    // A short read is kept, and buf is cut to what was read.
    const ssize_t got = buf.empty() ? 0 : ::pread(fd, buf.data(), buf.size(), 0);
    ::close(fd);
    if (got < 0) return FILE_EDIT_ERR_OPEN;
    buf.resize(static_cast<std::size_t>(got));

    namespace fmt = korvex::fmt;
    std::size_t payload = 0;
    switch (fmt::parseFileHeader(buf.data(), buf.size(), out.header)) {
    case fmt::HeaderResult::Invalid:
        return FILE_EDIT_ERR_FORMAT;
    case fmt::HeaderResult::Ok:
        out.hasHeader = true;
        payload = fmt::kFileHeaderSize;
        out.programStream = out.header.system == fmt::kSysPS;
        out.fps = out.header.fps;
        if (out.header.encryption != fmt::kEncryptionNone) return FILE_EDIT_ERR_ENCRYPTED;
        break;
    case fmt::HeaderResult::NoMagic: {
        out.header = fmt::FileHeader{};
        // A rate of 0 makes the frame duration come from the timestamps.
        out.header.fps = 0;
        if (buf.size() >= 4 && buf[0] == 0 && buf[1] == 0 && buf[2] == 1 && buf[3] == kPackStart) {
            out.programStream = true;
            // The codec of a bare Program Stream: its map, else the first NAL units (below).
        } else {
            const fmt::Codec codec = fmt::detectElementaryStream(buf.data(), buf.size());
            if (codec == fmt::Codec::Unknown) return FILE_EDIT_ERR_FORMAT;
            out.programStream = false;
            out.header.system = fmt::kSysES;
            out.header.video = static_cast<std::uint8_t>(codec);
        }
        break;
    }
    }
    // An elementary stream takes its size from the start of its payload. Its frame duration comes
    // from the header rate, or else 25 frames/s: 30 gives 3000 ticks.
    if (!out.programStream) {
        pictureSize(static_cast<fmt::Codec>(out.header.video), buf.data() + payload, buf.size() - payload, out.width,
                    out.height);
        if (out.width <= 0) return FILE_EDIT_ERR_FORMAT;
        out.frameDuration = 90000 / (out.fps > 0 ? out.fps : 25);
        return 0;
    }
    if (const std::int32_t e = inspectProgramStream(buf, payload, out)) return e;
    if (!out.hasHeader) {
        // A header for a bare Program Stream: what its stream tells.
        out.header.audio = out.audioType == fmt::kStreamTypeAlaw   ? fmt::kAudioAlaw
                           : out.audioType == fmt::kStreamTypeUlaw ? fmt::kAudioUlaw
                                                                   : fmt::kAudioNone;
        if (out.header.audio != fmt::kAudioNone) {
            out.header.channels = 1;
            out.header.bitsPerSample = 8;
            out.header.sampleRate = 8000;
        }
        // 3003 ticks gives 90000 / 3003 = 29 frames/s. out.fps is then set to 0, so the merger
        // places this file after the latest written PTS instead of by frame count.
        out.header.fps = static_cast<std::uint8_t>(std::clamp<std::int64_t>(90000 / out.frameDuration, 1, 120));
        out.fps = 0;
    }
    // A zero size from the parser rejects the file before the 16-bit header fields are set.
    if (out.width <= 0 || out.height <= 0) return FILE_EDIT_ERR_FORMAT;
    out.header.width = static_cast<std::uint16_t>(out.width);
    out.header.height = static_cast<std::uint16_t>(out.height);
    return 0;
}

std::int32_t compatible(const MergeSource &a, const MergeSource &b) {
    // The sound fields are compared only for Program Streams.
    const bool same = a.programStream == b.programStream && a.header.video == b.header.video &&
                      a.width == b.width && a.height == b.height && a.frameDuration == b.frameDuration &&
                      (a.programStream ? a.header.audio == b.header.audio && a.audioType == b.audioType : true);
    return same ? 0 : FILE_EDIT_ERR_MISMATCH;
}

}  // namespace fileedit
