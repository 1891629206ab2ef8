// Fuzzes the content probe, both demuxers, the metadata decoder and the key-frame index with
// arbitrary files. Decoding itself is libavcodec's and is left to its own fuzzing.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "demux/Demuxer.h"
#include "demux/FileReader.h"
#include "demux/FrameIndex.h"
#include "demux/MediaFile.h"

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
        d->seek(0);
        splay::AccessUnit au;
        int n = 0;
        while (n++ < 10000 && d->next(au)) d->audio().clear();
    }
    splay::FrameIndex index;
    index.buildNow({path, info.payloadOffset, info.programStream, info.codec, info.fps});
    (void)index.keyAtOrBefore(5);
    (void)index.keyAfter(0);
    return 0;
}
