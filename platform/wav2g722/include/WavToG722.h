#pragma once
// The WAV to G.722 conversion shared by the converter dialog and korvex-cli: a 16-bit PCM WAV
// file becomes a file of G.722.1 frames (no header). A source that is not already 16 kHz mono
// is first converted to 16 kHz mono in a temporary WAV file of a unique name, which is removed
// in every case; it never grows beyond what the source's samples make at 16 kHz (at most twice
// the source's data, its rate being 8 kHz or more). The last block of sound is padded with silence to two whole frames.
//
// The conversion may run on any thread; progress and a cancel request cross threads through
// CConversionProgress.
#include <atomic>
#include <cstdint>
#include <string>

#include "korvex/TemporaryFile.h"

namespace korvex::wav2g722 {

enum class ConversionStatus {
    Succeeded,
    Failed,         // unreadable or unsuitable source, or the target could not be written
    NotSixteenBit,  // the source's samples are not 16-bit
    Cancelled,      // stopped on request; nothing is left of the partial target
};

struct ConversionRequest {
    std::string strSource;
    std::string strTarget;
    int nBitRate = 16000;        // 16000, 24000 or 32000
    std::string strTempFolder;   // empty: $TMPDIR, else /tmp
    bool bReplaceExisting = true;  // false: an existing target is refused (the command line)
};

struct ConversionReport {
    ConversionStatus status = ConversionStatus::Failed;
    std::string strTempFile;     // the temporary file used (already removed); empty when none
    std::uint64_t nReads = 0;    // blocks read from the coder's input
    std::uint64_t nBytesWritten = 0;
    std::uint32_t nShortFrames = 0;  // frames whose coefficients did not all fit
    WriteError targetError = WriteError::None;  // why the target was refused or not written
    std::string strError;        // why the source was refused (the WAV reader's fixed text); or empty
    std::uint64_t nTempBytes = 0;  // bytes written to the temporary file
};

class CConversionProgress {
public:
    int Percent() const { return m_nPercent.load(); }
    void SetPercent(int percent) { m_nPercent.store(percent); }
    void RequestCancel() { m_bCancel.store(true); }
    bool CancelRequested() const { return m_bCancel.load(); }

private:
    std::atomic<int> m_nPercent{0};
    std::atomic<bool> m_bCancel{false};
};

// What the target of `request` must respect: never one of its inputs, and never an existing
// file unless the request allows it.
WriteRules TargetRules(const ConversionRequest &request);

// Runs the whole conversion; `progress` (may be null) goes from 0 to 100, the first half for
// the sample-rate conversion and the second for the coding.
ConversionReport ConvertWavToG722(const ConversionRequest &request, CConversionProgress *progress);

}  // namespace korvex::wav2g722
