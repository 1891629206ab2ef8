#pragma once
// A clip and its evidence manifest: the one way clips are cut, by the window's cut panel and by
// korvex-cli alike, so that every clip can be checked against its source later.
//
// The steps: copy the clip (ClipCopier.h, hashing each byte as it is written); read the
// recorder times of the clip's first and last frames and of the whole source on a library port
// of its own (the player's picture does not move); hash the source again; write the manifest
// beside the clip by the same writing rules as the clip.
//
// CutEvidenceClip may run on any thread (the panel runs it on its worker). No Qt.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ClipCopier.h"
#include "ClipManifest.h"

namespace korvex::filecut {

struct EvidenceCutRequest {
    CutRequest cut;
    std::string strSourcePath;   // as the user named it; the manifest records it made absolute
    std::string strTool;         // the program and its version
    std::string strStreamKey;    // read the frames' times of an encrypted source with it
    std::uint32_t nFirstFrame = 0;
    std::uint32_t nLastFrame = 0;
    bool bManifest = true;
    // The recorder time of a frame ("" when it has none), for a caller that already has the
    // source indexed on a port it may move (the command line); without it the times are read on
    // a port of its own, so that a player's picture stays where it is.
    std::function<std::string(std::uint32_t)> frameTime;
    std::uint32_t nTotalFrames = 0;  // with frameTime: the source's frames
};

struct EvidenceCutResult {
    CutResult cut;
    std::optional<ClipManifest> manifest;  // the manifest written, when one was asked for
    std::string strManifestPath;
    std::string strManifestError;  // why it could not be written; the clip itself stands
};

// The frames a clip between two key-frame answers spans (as RangeFromKeyFrames takes them):
// from the start key frame (0 without one) to the frame before the end key frame (the last
// frame without one).
void ClipFrameNumbers(const SPLAY_FRAME_POS *start, const SPLAY_FRAME_POS *end, std::uint32_t totalFrames,
                      std::uint32_t &first, std::uint32_t &last);

EvidenceCutResult CutEvidenceClip(const CClipSource &source, const EvidenceCutRequest &request,
                                  CCutProgress *progress);

}  // namespace korvex::filecut
