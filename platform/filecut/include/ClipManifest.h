#pragma once
// The evidence manifest written beside every clip cut with one (CLIP.manifest.json), and its
// check: where the clip came from (the source's path, size, SHA-256 and recorder-time range),
// what it is (its size and SHA-256), which bytes of the source it holds, the frames it spans
// with their recorder times, and the tool that cut it. VerifyClip re-reads the clip, and the source when it is still
// there, and says whether they still are what the manifest records. No Qt.
#include <cstdint>
#include <optional>
#include <string>

#include "ClipCopier.h"
#include "korvex/TemporaryFile.h"

namespace korvex::filecut {

// SHA-256 (nettle), fed in pieces.
class CSha256 {
public:
    CSha256();
    ~CSha256();
    CSha256(const CSha256 &) = delete;
    CSha256 &operator=(const CSha256 &) = delete;
    void Update(const std::uint8_t *data, std::size_t size);
    // The digest in lowercase hexadecimal; the hash starts again afterwards.
    std::string HexDigest();

private:
    struct Context;
    Context *m_pContext;
};

// The SHA-256 of a whole file; nothing when it cannot be read.
std::optional<std::string> Sha256OfFile(const std::string &path);

struct ClipFrame {
    std::uint32_t nNumber = 0;
    std::string strTime;  // recorder time "YYYY-MM-DD HH:MM:SS.mmm"; empty when there is none
};

// The recorder times of the whole source, its first and last frames' (empty when none).
struct SourceTimes {
    std::string strFirst;
    std::string strLast;
};

struct ClipManifest {
    static constexpr int kVersion = 1;

    std::string strTool;          // the program and its version
    std::string strSourcePath;    // absolute
    std::uint64_t nSourceSize = 0;
    std::string strSourceSha256;
    SourceTimes sourceTimes;      // absent from manifests written before it was recorded
    std::string strClipName;      // the clip's file name; the manifest lies beside it
    std::uint64_t nClipSize = 0;
    std::string strClipSha256;
    // The clip is the source's first nHeaderBytes bytes (its file header; 0 when it has none),
    // then the source's bytes [range.nStart, range.nEnd).
    std::uint32_t nHeaderBytes = 0;
    ClipRange range;
    ClipFrame first, last;
};

// CLIP.manifest.json
std::string ManifestPathFor(const std::string &clipPath);
std::string ManifestToJson(const ClipManifest &manifest);
// Nothing, with the reason in `error`, when the text is not a manifest of this version.
std::optional<ClipManifest> ManifestFromJson(const std::string &text, std::string *error);
// Written by the product's writing rules, as clips are; `rules` names the source and the clip.
WriteError WriteManifest(const std::string &path, const ClipManifest &manifest, const WriteRules &rules);

struct VerifyReport {
    std::string strError;         // why the manifest or the clip could not be read at all
    std::optional<ClipManifest> manifest;
    std::uint64_t nClipSize = 0;
    bool bClipSizeOk = false;
    bool bClipHashOk = false;
    bool bSourcePresent = false;
    bool bSourceSizeOk = false;
    bool bSourceHashOk = false;
    // Compared with the source: the clip's first byte that differs from what the source holds
    // at its place (the clip's size when the clip ends early); nothing when all are equal.
    std::optional<std::uint64_t> firstDifference;
    // The source offset that byte corresponds to.
    std::uint64_t nSourceOffsetOfDifference = 0;

    // The clip is what the manifest says, and equals the source's bytes when the source is
    // there.
    bool Passed() const;
};
VerifyReport VerifyClip(const std::string &clipPath);

}  // namespace korvex::filecut
