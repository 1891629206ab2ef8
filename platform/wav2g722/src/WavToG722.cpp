/*
 * Runs a conversion in up to two passes. The target is checked first and the source opened with
 * CWavReader. A source that is not 16 kHz mono is resampled by resampleInto into a temporary WAV
 * file. Then code reopens whichever file is 16 kHz mono as a fresh reader and feeds it block by
 * block to the G.722.1 encoder, writing through CTemporaryFile. The report is filled as the steps
 * go, and its status stays Failed unless a step sets it.
 */
#include "WavToG722.h"

#include <unistd.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "CSampleRateConverter.h"
#include "CWavReader.h"
#include "G7221.h"
#include "korvex/DebugOutput.h"
#include "korvex/TemporaryFile.h"

namespace korvex::wav2g722 {
namespace {

// CWavReader::Read copies file bytes straight into int16 buffers, which reads the samples right
// only on a little-endian host.
static_assert(std::endian::native == std::endian::little, "WAV samples are read in place");

constexpr int kCoderRate = CSampleRateConverter::kOutputRate;
constexpr std::size_t kResampleFrames = 4096;
constexpr int kWavHeaderBytes = 44;
constexpr std::size_t kTargetWriteBytes = 64 * 1024;

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};

// Removes the temporary file whatever way the conversion ends.
struct TempFile {
    std::string path;
    // The path is set only once mkstemps has created the file, so a failure before that removes
    // nothing.
    ~TempFile() {
        if (!path.empty()) std::remove(path.c_str());
    }
};

std::string tempFolder(const ConversionRequest &request) {
    if (!request.strTempFolder.empty()) return request.strTempFolder;
    const char *env = std::getenv("TMPDIR");
    // An explicit folder wins, then a non-empty TMPDIR, then /tmp.
    return env && *env ? env : "/tmp";
}

void put16(unsigned char *p, unsigned v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char *p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The canonical header of a 16 kHz mono 16-bit PCM file with `dataBytes` of samples.
void monoHeader(unsigned char (&h)[kWavHeaderBytes], std::uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: the 44-byte header less 8, plus the
    // samples.
    put32(h + 4, dataBytes + 36);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);
    put16(h + 22, 1);
    put32(h + 24, kCoderRate);
    put32(h + 28, kCoderRate * 2);
    put16(h + 32, 2);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

bool writeAll(std::FILE *f, const void *data, std::size_t bytes) { return std::fwrite(data, 1, bytes, f) == bytes; }

// The most a conversion of `source` to 16 kHz mono can write: its sample frames at the new
// rate, plus what the converter holds back and lets out at the end.
std::uint64_t resampledBound(const CWavReader &source) {
    const WavFormat &f = source.Format();
    const std::uint64_t frames = source.DataBytes() / static_cast<std::uint64_t>(f.nBlockAlign);
    // For 10 s of 44100 Hz stereo, 441000 frames become 160000, plus 8192 for held-back samples,
    // times 2 bytes, plus 44 for the header, giving 336428 bytes.
    return (frames * kCoderRate / static_cast<std::uint64_t>(f.nSampleRate) + 2 * kResampleFrames) * 2 + kWavHeaderBytes;
}

// Converts the open source to 16 kHz mono into the file `out`; progress runs 0 to 50.
ConversionStatus resampleInto(CWavReader &source, std::FILE *out, CConversionProgress *progress,
                              std::uint64_t &written) {
    const WavFormat &format = source.Format();
    CSampleRateConverter converter;
    if (!converter.Init(format.nSampleRate, format.nChannels)) return ConversionStatus::Failed;
    unsigned char header[kWavHeaderBytes] = {};
    // A zeroed header keeps the place for the real one, which needs the sample count known only at
    // the end.
    if (!writeAll(out, header, sizeof header)) return ConversionStatus::Failed;
    written = sizeof header;

    const std::size_t frameBytes = static_cast<std::size_t>(format.nChannels) * 2;
    std::vector<std::int16_t> in(kResampleFrames * static_cast<std::size_t>(format.nChannels)), converted;
    std::uint64_t samples = 0;
    for (;;) {
        if (progress && progress->CancelRequested()) return ConversionStatus::Cancelled;
        const std::size_t got = source.Read(in.data(), kResampleFrames * frameBytes);
        converted.clear();
        // A read of 0 means the source is used up; Flush then lets out the converter's held-back
        // samples, and the loop ends after writing them.
        const bool ok = got ? converter.Convert(in.data(), static_cast<int>(got / frameBytes), converted)
                            : converter.Flush(converted);
        // The running total is checked against the bound before the write, so the temporary file
        // stops growing once it would pass that bound.
        if (!ok || (written += converted.size() * 2) > resampledBound(source) ||
            !writeAll(out, converted.data(), converted.size() * 2))
            return ConversionStatus::Failed;
        samples += converted.size();
        if (!got) break;
        if (progress && source.DataBytes())
            progress->SetPercent(static_cast<int>(50 * source.BytesRead() / source.DataBytes()));
    }
    // The sample bytes plus 36 must fit the 32-bit RIFF size field.
    if (samples * 2 > 0xFFFFFFFFull - 36) return ConversionStatus::Failed;
    monoHeader(header, static_cast<std::uint32_t>(samples * 2));
    // fflush makes a late write error fail the pass here, before the file is reopened for coding.
    if (std::fseek(out, 0, SEEK_SET) != 0 || !writeAll(out, header, sizeof header) || std::fflush(out) != 0)
        return ConversionStatus::Failed;
    return ConversionStatus::Succeeded;
}

// Codes the open 16 kHz mono input into `target`, written by the product's writing rules (the
// target takes its name only when whole; a failure or cancel leaves an older one as it was);
// progress runs 50 to 99.
ConversionStatus code(CWavReader &input, const ConversionRequest &request, ConversionReport &report,
                      CConversionProgress *progress) {
    const G7221_PARAM param{kCoderRate, 1, request.nBitRate};
    G7221_MEM mem{};
    // The encoder states its memory size and alignment; the block is owned here and freed on every
    // return.
    if (G7221_EncGetMemSize(&param, &mem) != G7221_OK) return ConversionStatus::Failed;
    // aligned_alloc takes whole alignment units.
    std::unique_ptr<void, FreeDeleter> memory(
        std::aligned_alloc(mem.nAlignment, (mem.nSize + mem.nAlignment - 1) / mem.nAlignment * mem.nAlignment));
    if (!memory) return ConversionStatus::Failed;
    mem.pBase = memory.get();
    void *encoder = nullptr;
    if (G7221_EncCreate(&param, &mem, &encoder) != G7221_OK) return ConversionStatus::Failed;

    CTemporaryFile out(request.strTarget, TargetRules(request));
    report.targetError = out.Error();
    if (!out.IsOpen()) return ConversionStatus::Failed;
    std::uint8_t block[G7221_BLOCK_PCM_BYTES];
    std::uint8_t frames[2 * G7221_BLOCK_PCM_BYTES / 8];
    std::vector<std::uint8_t> pending;  // frames are small: written out in larger pieces
    pending.reserve(kTargetWriteBytes);
    auto flush = [&] {
        const bool ok = out.Write(pending.data(), pending.size());
        pending.clear();
        return ok;
    };
    for (;;) {
        if (progress && progress->CancelRequested()) return ConversionStatus::Cancelled;
        const std::size_t got = input.Read(block, sizeof block);
        if (!got) break;
        ++report.nReads;
        // The last block is padded with silence (an odd trailing byte is dropped).
        std::memset(block + (got & ~std::size_t{1}), 0, sizeof block - (got & ~std::size_t{1}));
        G7221_ENC_PROC proc{block, sizeof block, frames, sizeof frames, 0, 0};
        if (G7221_Encode(encoder, &proc) != G7221_OK) return ConversionStatus::Failed;
        pending.insert(pending.end(), frames, frames + proc.nOutputBytes);
        if (pending.size() >= kTargetWriteBytes && !flush()) {
            report.targetError = out.Error();
            return ConversionStatus::Failed;
        }
        // Coded bytes are counted as they enter pending, before they reach the file.
        report.nBytesWritten += proc.nOutputBytes;
        report.nShortFrames += proc.nShortFrames;
        if (progress && input.DataBytes())
            progress->SetPercent(50 + static_cast<int>(49 * input.BytesRead() / input.DataBytes()));
    }
    // The remainder under 64 KiB is written before Commit gives the target its name.
    const bool written = flush() && out.Commit();
    report.targetError = out.Error();
    return written ? ConversionStatus::Succeeded : ConversionStatus::Failed;
}

}  // namespace

WriteRules TargetRules(const ConversionRequest &request) {
    return WriteRules().Input(request.strSource).ReplaceExisting(request.bReplaceExisting);
}

ConversionReport ConvertWavToG722(const ConversionRequest &request, CConversionProgress *progress) {
    ConversionReport report;
    if (progress) progress->SetPercent(0);
    // The target is refused before anything is read or created.
    report.targetError = CheckWriteTarget(request.strTarget, TargetRules(request));
    if (report.targetError != WriteError::None) return report;

    CWavReader source;
    if (const CWavReader::OpenResult r = source.Open(request.strSource); r != CWavReader::OpenResult::Ok) {
        report.strError = CWavReader::Message(r);
        return report;
    }
    const WavFormat format = source.Format();
    if (format.nBitsPerSample != 16) {
        report.status = ConversionStatus::NotSixteenBit;
        return report;
    }
    // Open accepts any channel count, but the resampler takes only one or two; other counts end as
    // Failed.
    if (format.nChannels != 1 && format.nChannels != 2) return report;

    // Anything but 16 kHz mono goes through a 16 kHz mono temporary file first.
    TempFile temp;
    std::string input = request.strSource;
    if (format.nChannels != 1 || format.nSampleRate != kCoderRate) {
        std::string pattern = tempFolder(request) + "/korvex-wav2g722-XXXXXX.wav";
        // The last 4 characters, ".wav", are kept as the suffix while XXXXXX is replaced. The file
        // is created and opened, so the name is unique.
        const int fd = mkstemps(pattern.data(), 4);
        if (fd < 0) {
            debugOutput("outfile open error!");
            return report;
        }
        // The path is kept before fdopen so that the file is removed even if fdopen fails.
        temp.path = pattern;
        report.strTempFile = pattern;
        File out(fdopen(fd, "wb"));
        if (!out) {
            // fdopen did not take the descriptor, so it is closed here.
            close(fd);
            return report;
        }
        report.status = resampleInto(source, out.get(), progress, report.nTempBytes);
        if (report.status != ConversionStatus::Succeeded) return report;
        // The coder reads the resampled file; the temporary file stays until this function
        // returns.
        input = temp.path;
    }
    // The source is no longer read; the second pass opens its input afresh and rechecks the
    // header.
    source.Close();
    if (progress) progress->SetPercent(50);

    CWavReader coderInput;
    // The status is reset because a successful resample has left it Succeeded, and a failed open
    // must report Failed.
    report.status = ConversionStatus::Failed;
    if (coderInput.Open(input) != CWavReader::OpenResult::Ok) return report;
    report.status = code(coderInput, request, report, progress);
    if (report.status == ConversionStatus::Succeeded && progress) progress->SetPercent(100);
    return report;
}

}  // namespace korvex::wav2g722
