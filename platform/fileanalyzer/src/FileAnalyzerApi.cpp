// The C entry points of libFileAnalyzer, over the recording demuxers the playback library
// reads with (Program Stream and elementary stream), asked for payload and sound.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "FileAnalyzer.h"
#include "StreamPlay.h"
#include "demux/Demuxer.h"
#include "demux/FileReader.h"
#include "demux/MediaFile.h"
#include "demux/PsDemuxer.h"

struct FA_STREAM {
    splay::MediaInfo info;
    splay::FileReader reader;
    std::unique_ptr<splay::Demuxer> demuxer;
    splay::AccessUnit au;        // the unit handed out last, or waiting behind its sound
    splay::AudioChunk chunk;
    bool auPending = false;
    std::vector<splay::Demuxer::Skipped> skipped;  // all the demuxer skipped as damage

    // Takes over what the demuxer skipped since it was last asked.
    void collectSkipped() {
        for (const splay::Demuxer::Skipped &k : demuxer->skipped()) {
            if (!skipped.empty() && skipped.back().to >= k.from) skipped.back().to = std::max(skipped.back().to, k.to);
            else skipped.push_back(k);
        }
        demuxer->skipped().clear();
    }
};

extern "C" {

uint32_t FA_Open(const char *path, FA_STREAM **stream, FA_MEDIA_INFO *info) {
    if (!path || !stream || !info) return FA_ERR_PARAM;
    *stream = nullptr;
    auto s = std::unique_ptr<FA_STREAM>(new (std::nothrow) FA_STREAM);
    if (!s) return FA_ERR_OPEN;
    const std::uint32_t probe = splay::probeMediaFile(path, s->info);
    if (probe == SPLAY_OPEN_FILE_ERROR) return FA_ERR_OPEN;
    if (probe != 0) return FA_ERR_FORMAT;
    if (s->info.encrypted) return FA_ERR_ENCRYPTED;
    if (!s->reader.open(path)) return FA_ERR_OPEN;
    s->demuxer = splay::makeDemuxer(s->reader, s->info.programStream, s->info.codec);
    s->demuxer->setWantPayload(true);
    s->demuxer->setWantAudio(true);
    s->demuxer->seek(s->info.payloadOffset);

    namespace fmt = korvex::fmt;
    *info = FA_MEDIA_INFO{};
    info->codec = s->info.codec == splay::Codec::H265 ? FA_CODEC_H265 : FA_CODEC_H264;
    info->fps = s->info.fps;
    info->programStream = s->info.programStream ? 1 : 0;
    info->fileSize = s->info.fileSize;
    if (s->info.hasHeader) {
        info->width = s->info.header.width;
        info->height = s->info.header.height;
        info->audio = s->info.header.audio == fmt::kAudioAlaw   ? FA_AUDIO_ALAW
                      : s->info.header.audio == fmt::kAudioUlaw ? FA_AUDIO_ULAW
                                                                : FA_AUDIO_NONE;
    }
    if (!s->info.hasHeader && s->info.programStream) {
        // A bare Program Stream names its sound in its map, read with the first units.
        splay::FileReader reader;
        if (reader.open(path)) {
            splay::PsDemuxer ps(reader, s->info.codec);
            ps.setWantPayload(false);
            splay::AccessUnit au;
            for (int i = 0; i < 4 && ps.next(au); ++i) {}
            info->audio = ps.audioStreamType() == fmt::kStreamTypeAlaw   ? FA_AUDIO_ALAW
                          : ps.audioStreamType() == fmt::kStreamTypeUlaw ? FA_AUDIO_ULAW
                                                                         : FA_AUDIO_NONE;
        }
    }
    info->audioRate = info->audio != FA_AUDIO_NONE ? 8000 : 0;
    if (info->audio == FA_AUDIO_NONE) s->demuxer->setWantAudio(false);
    *stream = s.release();
    return FA_OK;
}

int32_t FA_ReadUnit(FA_STREAM *s, FA_UNIT *unit) {
    if (!s || !unit) return 0;
    // The demuxers take a failed read for the end of the file; the unit they were reading may
    // be cut short by it, so nothing more goes out.
    if (s->reader.failed()) return FA_READ_ERROR;
    // The sound read before the access unit that is waiting goes out first.
    auto &audio = s->demuxer->audio();
    if (!s->auPending && audio.empty() && s->demuxer->next(s->au)) s->auPending = true;
    if (s->reader.failed()) return FA_READ_ERROR;
    s->collectSkipped();
    if (!audio.empty()) {
        s->chunk = std::move(audio.front());
        audio.pop_front();
        *unit = FA_UNIT{FA_UNIT_AUDIO, 0, s->chunk.data.data(), static_cast<uint32_t>(s->chunk.data.size()),
                        s->chunk.pts, s->chunk.pts};
        return 1;
    }
    if (!s->auPending) return 0;
    s->auPending = false;
    *unit = FA_UNIT{FA_UNIT_VIDEO, s->au.key ? 1 : 0, s->au.data.data(), static_cast<uint32_t>(s->au.data.size()),
                    s->au.pts, s->au.dts >= 0 ? s->au.dts : s->au.pts};
    return 1;
}

int32_t FA_GetSkipped(FA_STREAM *s, uint32_t index, uint64_t *fromByte, uint64_t *toByte) {
    if (!s || !fromByte || !toByte || index >= s->skipped.size()) return 0;
    *fromByte = s->skipped[index].from;
    *toByte = s->skipped[index].to;
    return 1;
}

uint64_t FA_Position(FA_STREAM *s) { return s ? s->demuxer->position() : 0; }

void FA_Close(FA_STREAM *s) { delete s; }

}  // extern "C"
