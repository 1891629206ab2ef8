/*
 * Checks a WAV file's header and then hands out its sample bytes. Open walks the chunks, fills
 * m_format and the data chunk's extent, checks the format, and leaves the file at the first sample
 * byte. Read then serves bytes until the data chunk's size is used up. Every refusal closes the
 * file, so Read returns 0 after a failed Open.
 */
#include "CWavReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "korvex/DebugOutput.h"

namespace korvex::wav2g722 {
namespace {

constexpr int kFormatPcm = 1;
constexpr int kFormatExtensible = 0xFFFE;

struct Refusal {
    CWavReader::OpenResult result;
    const char *text;
};
constexpr Refusal kMessages[] = {
    {CWavReader::OpenResult::Ok, ""},
    {CWavReader::OpenResult::CannotOpen, "the WAV file cannot be opened"},
    {CWavReader::OpenResult::NotWave, "not a WAV file (RIFF WAVE)"},
    {CWavReader::OpenResult::BigEndian, "big-endian WAV files (RIFX) are not supported"},
    {CWavReader::OpenResult::Rf64, "RF64 WAV files are not supported"},
    {CWavReader::OpenResult::NoFormat, "the WAV file has no usable format chunk"},
    {CWavReader::OpenResult::NotPcm, "only PCM WAV files can be converted"},
    {CWavReader::OpenResult::BadRate, "the WAV file's sample rate is outside 8000 to 192000 Hz"},
    {CWavReader::OpenResult::Inconsistent, "the WAV file's block align or byte rate does not match its format"},
    {CWavReader::OpenResult::EightBit, "8-bit WAV files cannot be converted"},
    {CWavReader::OpenResult::NoData, "the WAV file has no data chunk"},
    {CWavReader::OpenResult::EmptyData, "the WAV file holds no sound"},
};

std::uint32_t le32(const unsigned char *p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
int le16(const unsigned char *p) { return p[0] | p[1] << 8; }

}  // namespace

const char *CWavReader::Message(OpenResult result) {
    for (const Refusal &r : kMessages)
        if (r.result == result) return r.text;
    return "the WAV file cannot be read";
}

CWavReader::~CWavReader() { Close(); }

void CWavReader::Close() {
    if (m_pFile) std::fclose(m_pFile);
    m_pFile = nullptr;
}

CWavReader::OpenResult CWavReader::Open(const std::string &path) {
    Close();
    m_format = {};
    m_nDataBytes = m_nRead = 0;
    debugOutput("Parsing Wave File Header");
    m_pFile = std::fopen(path.c_str(), "rb");
    if (!m_pFile) {
        debugOutputF("WAV: cannot open input file: %s", path.c_str());
        return OpenResult::CannotOpen;
    }
    struct stat st {};
    // A failed fstat gives size 0, which skips the chunk walk and ends in NoFormat.
    const std::uint64_t fileSize = fstat(fileno(m_pFile), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;

    unsigned char riff[12];
    if (std::fread(riff, 1, sizeof riff, m_pFile) != sizeof riff || std::memcmp(riff + 8, "WAVE", 4) != 0 ||
        std::memcmp(riff, "RIFF", 4) != 0) {
        // The first four bytes decide BigEndian or Rf64 only when the read did not fail and the
        // file holds at least four bytes, so unread buffer contents never decide.
        const bool read = std::ferror(m_pFile) == 0 && fileSize >= 4;
        Close();
        if (read && std::memcmp(riff, "RIFX", 4) == 0) return OpenResult::BigEndian;
        if (read && std::memcmp(riff, "RF64", 4) == 0) return OpenResult::Rf64;
        return OpenResult::NotWave;
    }

    bool haveFormat = false, haveData = false;
    std::uint64_t dataOffset = 0;
    // Chunks start at offset 12, after the RIFF header. The walk stops once both chunks are found
    // or no further 8-byte chunk head fits in the file.
    for (std::uint64_t pos = 12; pos + 8 <= fileSize && !(haveFormat && haveData);) {
        unsigned char head[8];
        if (std::fseek(m_pFile, static_cast<long>(pos), SEEK_SET) != 0 || std::fread(head, 1, 8, m_pFile) != 8) break;
        const std::uint64_t size = le32(head + 4);
        // Only the first 16 bytes of the format chunk are used; an extensible chunk's extra fields
        // are stepped over with the rest of the chunk.
        if (std::memcmp(head, "fmt ", 4) == 0 && size >= 16 && !haveFormat) {
            unsigned char fmt[16];
            if (std::fread(fmt, 1, sizeof fmt, m_pFile) != sizeof fmt) break;
            m_format.nFormatTag = le16(fmt);
            m_format.nChannels = le16(fmt + 2);
            // The rate is clamped so that a huge value stays a positive int and is refused as
            // BadRate below.
            m_format.nSampleRate = static_cast<int>(std::min<std::uint32_t>(le32(fmt + 4), 0x7FFFFFFF));
            m_format.nByteRate = le32(fmt + 8);
            m_format.nBlockAlign = le16(fmt + 12);
            m_format.nBitsPerSample = le16(fmt + 14);
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0 && !haveData) {
            dataOffset = pos + 8;
            // Writers that stream leave the size unknown (all ones); the file's end bounds it.
            m_nDataBytes = std::min(size, fileSize - dataOffset);
            haveData = true;
        }
        // Chunks are padded to even length: a 25-byte LIST chunk at offset 12 puts the next head
        // at 12 + 8 + 25 + 1 = 46.
        pos += 8 + size + (size & 1);
    }
    auto refuse = [&](OpenResult r) {
        debugOutputF("WAV: %s: %s", path.c_str(), Message(r));
        Close();
        return r;
    };
    if (!haveFormat) return refuse(OpenResult::NoFormat);
    if (m_format.nFormatTag != kFormatPcm && m_format.nFormatTag != kFormatExtensible) return refuse(OpenResult::NotPcm);
    if (m_format.nSampleRate < kMinSampleRate || m_format.nSampleRate > kMaxSampleRate) return refuse(OpenResult::BadRate);
    // The sizes must follow from channels, bits and rate; a header that disagrees with itself
    // would have the samples read at the wrong pace.
    const int bytesPerSample = (m_format.nBitsPerSample + 7) / 8;
    // For 16-bit stereo at 44100 Hz, block align must be 2 * 2 = 4 and byte rate 44100 * 4 =
    // 176400.
    if (m_format.nChannels < 1 || m_format.nBitsPerSample < 1 ||
        m_format.nBlockAlign != m_format.nChannels * bytesPerSample ||
        m_format.nByteRate != static_cast<std::uint32_t>(m_format.nSampleRate) * static_cast<std::uint32_t>(m_format.nBlockAlign))
        return refuse(OpenResult::Inconsistent);
    debugOutputF(">>> %d Hz sampling freq selected", m_format.nSampleRate);
    debugOutput(m_format.nChannels == 1 ? ">>> Input Wave File is Mono" : ">>> Input Wave File is Stereo");
    // With the sizes already consistent, block align 1 is 8-bit mono and block align 2 with two
    // channels is 8-bit stereo.
    if (m_format.nBlockAlign == 1 || (m_format.nBlockAlign == 2 && m_format.nChannels == 2) ||
        m_format.nBitsPerSample == 8) {
        debugOutput(">>> Input Wave File is 8 Bit");
        debugOutput("Input File must be 16 Bit! Please Re-sample");
        Close();
        return OpenResult::EightBit;
    }
    if (!haveData || std::fseek(m_pFile, static_cast<long>(dataOffset), SEEK_SET) != 0) {
        debugOutputF("Could not seek to PCM sound data in \"%s\".", path.c_str());
        Close();
        return OpenResult::NoData;
    }
    // Less than one whole sample frame counts as no sound.
    if (m_nDataBytes < static_cast<std::uint64_t>(m_format.nBlockAlign)) return refuse(OpenResult::EmptyData);
    return OpenResult::Ok;
}

std::size_t CWavReader::Read(void *buffer, std::size_t bytes) {
    if (!m_pFile) return 0;
    // Reading never goes past the data chunk's end. With 1000 data bytes of which 600 are read, a
    // request for 4096 gets 400, and once all are read no fread is done.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, m_nDataBytes - m_nRead));
    const std::size_t got = want ? std::fread(buffer, 1, want, m_pFile) : 0;
    m_nRead += got;
    return got;
}

}  // namespace korvex::wav2g722
