// Fuzzes the content probe, both demuxers, the metadata records they carry, the key-frame
// index and the lookups a locate makes (a key frame at or before a frame, the demuxer
// continuing at a key frame's offset) with arbitrary files. Decoding itself is libavcodec's
// and is left to its own fuzzing.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "demux/Demuxer.h"
#include "demux/FileReader.h"
#include "demux/FrameIndex.h"
#include "demux/MediaFile.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Reads on from where the demuxer stands, as playback does, dropping the sound it collects.
int drain(splay::Demuxer &d, int limit) {
    splay::AccessUnit au;
    int n = 0;
    while (n < limit && d.next(au)) {
        ++n;
        d.audio().clear();
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static int fd = memfd_create("korvex-fuzz", 0);
    if (fd < 0) return 0;
    if (ftruncate(fd, 0) != 0) return 0;
    if (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    splay::MediaInfo info;
    if (splay::probeMediaFile(path, info) != 0) {
        // Refused files are still walked by both demuxers, which must survive anything.
        info.path = path;
        info.codec = splay::Codec::H264;
    }
    for (bool ps : {true, false}) {
        splay::FileReader reader;
        if (!reader.open(path)) return 0;
        std::unique_ptr<splay::Demuxer> d = splay::makeDemuxer(reader, ps, info.codec);
        d->setWantAudio(true);
        d->setWantPayload(true);
        d->seek(0);
        drain(*d, 10000);
        // The damage skipped lies in the file, in order.
        std::uint64_t end = 0;
        for (const splay::Demuxer::Skipped &k : d->skipped()) {
            check(k.from >= end && k.from < k.to && k.to <= size);
            end = k.to;
        }
        // Continuing from an arbitrary offset, as a raw seek does.
        d->seek(size / 2);
        drain(*d, 100);
    }

    splay::FrameIndex index;
    index.buildNow({path, info.payloadOffset, info.programStream, info.codec, info.fps});
    const splay::IndexSnapshot snap = index.snapshot();
    check(snap.complete);
    // The lookups search the keys by frame and by offset: both must rise through the file.
    const std::vector<splay::KeyEntry> keys = index.keys();
    for (std::size_t i = 1; i < keys.size(); ++i)
        check(keys[i - 1].frame < keys[i].frame && keys[i - 1].offset < keys[i].offset);

    // Locating: every lookup names a key frame the index holds, at or before / after the frame
    // asked for, and the demuxer continues at its offset.
    splay::FileReader reader;
    if (!reader.open(path)) return 0;
    std::unique_ptr<splay::Demuxer> d = splay::makeDemuxer(reader, info.programStream, info.codec);
    d->setWantPayload(true);
    for (std::uint32_t frame : {0u, snap.scannedFrames / 2, snap.scannedFrames, snap.scannedFrames + 1}) {
        if (std::optional<splay::KeyEntry> k = index.keyAtOrBefore(frame)) {
            check(k->frame <= frame && k->offset <= size);
            check(index.keyAtOffset(k->offset).has_value());
            d->seek(k->offset);
            drain(*d, 2);
        }
        if (std::optional<splay::KeyEntry> k = index.keyAfter(frame)) check(k->frame > frame);
    }
    (void)index.frameDuration();
    return 0;
}
