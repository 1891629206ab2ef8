/*
 * Cuts a clip from a recording and, on request, writes a manifest beside it with the clip's hash,
 * the source range it holds and recorder times. CutEvidenceClip wraps the cut's onWritten callback
 * so that the clip is hashed while CopyClip writes it. It then fills a ClipManifest, taking frame
 * times from the caller's frameTime or from a CRecorderClock on its own playback port. Finally it
 * rehashes the source and writes the manifest with WriteManifest. A failed cut skips the manifest,
 * while a failed source hash or manifest write keeps the clip and sets strManifestError.
 */
#include "EvidenceCut.h"

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "StreamPlay.h"
#include "korvex/TemporaryFile.h"

namespace korvex::filecut {
namespace {

// Upper bound on waiting for the library to report the file indexed. Past it, the clock reports no
// frames and no times.
constexpr std::chrono::seconds kIndexWait{120};

// The recorder's clock of a source, read on a library port of its own.
class CRecorderClock {
public:
    // Every early exit leaves a usable object. Without a port, an open file or the index report,
    // TotalFrames gives 0 and TimeOf gives empty, so the manifest simply lacks times.
    CRecorderClock(const std::string &path, const std::string &key) {
        if (!SPlay_GetPort(&m_nPort)) {
            m_nPort = -1;
            return;
        }
        // Registered before the file is opened, so an index report made during or right after
        // SPlay_OpenFile is not missed.
        SPlay_SetFileRefCallBack(m_nPort, &CRecorderClock::OnIndexReady, this);
        // A key is passed only when it is exactly 16 bytes, given as 128 bits. Any other length
        // opens the file without a key.
        if (key.size() == 16) SPlay_SetSecretKey(m_nPort, 1, key.c_str(), 128);
        m_bOpen = SPlay_OpenFile(m_nPort, path.c_str()) != 0;
        if (!m_bOpen) return;
        // Frames are found by number only once the whole file is indexed (bounded: a library that
        // never says so leaves the times out of the manifest rather than hanging the cut).
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers spurious wakeups and a callback that fired before the wait began.
        m_bReady = m_ready.wait_for(lock, kIndexWait, [&] { return m_bIndexed; });
    }
    // Closes the file only if it opened and frees the port only if one was taken, matching the
    // constructor's exits.
    ~CRecorderClock() {
        if (m_nPort < 0) return;
        if (m_bOpen) SPlay_CloseFile(m_nPort);
        SPlay_FreePort(m_nPort);
    }
    CRecorderClock(const CRecorderClock &) = delete;
    CRecorderClock &operator=(const CRecorderClock &) = delete;

    std::uint32_t TotalFrames() const { return m_bReady ? SPlay_GetFileTotalFrames(m_nPort) : 0; }
    // "YYYY-MM-DD HH:MM:SS.mmm" of frame `frame`; empty when the stream carries no time there.
    std::string TimeOf(std::uint32_t frame) const {
        SPLAY_TIME t{};
        // Seeks to the frame and reads the recorder time there. Any failure gives an empty string,
        // which the manifest writes as null.
        if (!m_bReady || !SPlay_SetCurrentFrameNum(m_nPort, frame) || !SPlay_GetSystemTime(m_nPort, &t)) return {};
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                      t.minute, t.second, t.millisecond);
        return text;
    }

private:
    // Runs on a library thread. Taking the mutex pairs it with the constructor's wait, so the flag
    // change is not lost.
    static void OnIndexReady(std::int32_t, void *user) {
        auto *self = static_cast<CRecorderClock *>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_bIndexed = true;
        self->m_ready.notify_all();
    }

    std::int32_t m_nPort = -1;
    bool m_bOpen = false;
    bool m_bReady = false;  // open and indexed
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_bIndexed = false;  // guarded by m_mutex
};

// Falls back to the path as given when realpath fails, for example on a missing file. realpath's
// allocated buffer is freed either way, and free(nullptr) does nothing.
std::string absolutePath(const std::string &path) {
    char *absolute = ::realpath(path.c_str(), nullptr);
    std::string out = absolute ? absolute : path;
    std::free(absolute);
    return out;
}

// Keeps the text after the last slash. With no slash, npos + 1 wraps to 0 and the whole path is
// kept.
std::string nameOf(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

// The end position names the frame just past the clip, so the last frame is one before it: end
// frame 250 gives 249. Without an end, or with end at frame 0, the file's last frame totalFrames -
// 1 is taken, or 0 when the count is 0.
void ClipFrameNumbers(const SPLAY_FRAME_POS *start, const SPLAY_FRAME_POS *end, std::uint32_t totalFrames,
                      std::uint32_t &first, std::uint32_t &last) {
    first = start ? start->nFrameNum : 0;
    last = end && end->nFrameNum > 0 ? end->nFrameNum - 1 : (totalFrames ? totalFrames - 1 : 0);
}

EvidenceCutResult CutEvidenceClip(const CClipSource &source, const EvidenceCutRequest &request,
                                  CCutProgress *progress) {
    EvidenceCutResult result;
    CutRequest cut = request.cut;
    CSha256 clipHash;
    if (request.bManifest) {
        auto forward = cut.onWritten;
        // Each written byte goes through the hash before the caller's own callback, so the digest
        // covers exactly the clip without reading it back. clipHash is captured by reference and
        // lives until this function returns.
        cut.onWritten = [&clipHash, forward](const std::uint8_t *data, std::size_t size) {
            clipHash.Update(data, size);
            if (forward) forward(data, size);
        };
    }

    // 1. The clip.
    result.cut = CopyClip(source, cut, progress);
    // A failed cut, or a request without a manifest, returns here with strManifestPath empty.
    if (result.cut.status != CutStatus::Succeeded || !request.bManifest) return result;

    // 2. What it holds and where it came from.
    ClipManifest m;
    m.strTool = request.strTool;
    m.strSourcePath = absolutePath(request.strSourcePath);
    m.nSourceSize = source.Size();
    m.strClipName = nameOf(cut.strOutput);
    m.nClipSize = result.cut.nBytesWritten;
    m.strClipSha256 = clipHash.HexDigest();
    // Header bytes count only if the cut wrote them, so the header plus the body range equals the
    // bytes written. ManifestFromJson later insists on that sum.
    m.nHeaderBytes = result.cut.bHeaderWritten ? cut.nHeaderLength : 0;
    m.range = result.cut.body;
    m.first.nNumber = request.nFirstFrame;
    m.last.nNumber = request.nLastFrame;
    {
        // The clock and the lambda that refers to it live only in this block, so the clock's port
        // is freed before the source is hashed again.
        std::optional<CRecorderClock> clock;
        std::function<std::string(std::uint32_t)> timeOf = request.frameTime;
        std::uint32_t total = request.nTotalFrames;
        if (!timeOf) {
            clock.emplace(request.strSourcePath, request.strStreamKey);
            timeOf = [&clock](std::uint32_t frame) { return clock->TimeOf(frame); };
            // The frame count comes from the clock only when the clock is used. With a caller's
            // frameTime, the caller's nTotalFrames counts instead.
            total = clock->TotalFrames();
        }
        m.first.strTime = timeOf(m.first.nNumber);
        m.last.strTime = timeOf(m.last.nNumber);
        // With no known frame count, the source's first and last times stay empty.
        if (total > 0) {
            m.sourceTimes.strFirst = timeOf(0);
            m.sourceTimes.strLast = timeOf(total - 1);
        }
    }

    // 3. The source once more, as it is now.
    const std::optional<std::string> sourceHash = Sha256OfFile(m.strSourcePath);
    // Set before either failure below, so the result still names where the manifest was to go.
    result.strManifestPath = ManifestPathFor(cut.strOutput);
    if (!sourceHash) {
        result.strManifestError = "cannot read the source again for its SHA-256";
        return result;
    }
    m.strSourceSha256 = *sourceHash;

    // 4. The manifest beside the clip.
    const WriteRules rules =
        WriteRules().Input(request.strSourcePath).Input(cut.strOutput).ReplaceExisting(cut.bReplaceExisting);
    // The rules name the source and the clip as inputs and carry the cut's replace setting over to
    // the manifest.
    const WriteError e = WriteManifest(result.strManifestPath, m, rules);
    if (e != WriteError::None) {
        result.strManifestError = std::string("cannot write the manifest: it ") + WriteErrorText(e);
        return result;
    }
    // The manifest is handed back only once it has been written.
    result.manifest = std::move(m);
    return result;
}

}  // namespace korvex::filecut
