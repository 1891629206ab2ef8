/*
 * Opens a RIFF WAV file, walks its chunks to find the format and the sample data, and then hands
 * out sample bytes up to the end of the data chunk. Open resets all state first, so one reader can
 * open file after file; any failure closes the file, and Read then returns 0. The data size is
 * taken from the chunk header but capped by the file's real size.
 */
#include "CWavReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "korvex/DebugOutput.h"

namespace korvex::wav2g722 {
namespace {

constexpr int kMaxSampleRate = 768000;

// RIFF stores its numbers little-endian: bytes 01 02 00 00 read as 0x201.
std::uint32_t le32(const unsigned char *p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
int le16(const unsigned char *p) { return p[0] | p[1] << 8; }

}  // namespace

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
    // When fstat fails the size is 0, the chunk loop never runs, and Open reports NoFormat.
    const std::uint64_t fileSize = fstat(fileno(m_pFile), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;

    unsigned char riff[12];
    if (std::fread(riff, 1, sizeof riff, m_pFile) != sizeof riff || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        Close();
        return OpenResult::NotWave;
    }

    bool haveFormat = false, haveData = false;
    std::uint64_t dataOffset = 0;
    // The loop goes on until both chunks are found, so a "fmt " chunk after the data chunk is
    // still read.
    for (std::uint64_t pos = 12; pos + 8 <= fileSize && !(haveFormat && haveData);) {
        unsigned char head[8];
        if (std::fseek(m_pFile, static_cast<long>(pos), SEEK_SET) != 0 || std::fread(head, 1, 8, m_pFile) != 8) break;
        const std::uint64_t size = le32(head + 4);
        // A format chunk shorter than 16 bytes is skipped as if it were absent.
        if (std::memcmp(head, "fmt ", 4) == 0 && size >= 16 && !haveFormat) {
            unsigned char fmt[16];
            if (std::fread(fmt, 1, sizeof fmt, m_pFile) != sizeof fmt) break;
            m_format.nFormatTag = le16(fmt);
            m_format.nChannels = le16(fmt + 2);
            // The clamp keeps a rate above 2^31-1 from wrapping to a negative int; such a rate is
            // then rejected as beyond kMaxSampleRate.
            m_format.nSampleRate = static_cast<int>(std::min<std::uint32_t>(le32(fmt + 4), 0x7FFFFFFF));
            m_format.nBlockAlign = le16(fmt + 12);
            m_format.nBitsPerSample = le16(fmt + 14);
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0 && !haveData) {
            dataOffset = pos + 8;
            // Writers that stream leave the size unknown (all ones); the file's end bounds it.
            m_nDataBytes = std::min(size, fileSize - dataOffset);
            haveData = true;
        }
        // Chunks are padded to even length: a 25-byte LIST chunk at 36 puts the next header at
        // 36+8+25+1 = 70.
        pos += 8 + size + (size & 1);
    }
    if (!haveFormat || m_format.nSampleRate <= 0 || m_format.nSampleRate > kMaxSampleRate) {
        Close();
        return OpenResult::NoFormat;
    }
    debugOutputF(">>> %d Hz sampling freq selected", m_format.nSampleRate);
    debugOutput(m_format.nChannels == 1 ? ">>> Input Wave File is Mono" : ">>> Input Wave File is Stereo");
    // Block alignment 1 is 8-bit mono and 2 with two channels is 8-bit stereo. This check runs
    // before the data check, so an 8-bit file without data reports EightBit.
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
    return OpenResult::Ok;
}

std::size_t CWavReader::Read(void *buffer, std::size_t bytes) {
    if (!m_pFile) return 0;
    // For example, 4096 bytes asked with 1000 left gives 1000; with none left, nothing is read and
    // the result is 0.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, m_nDataBytes - m_nRead));
    const std::size_t got = want ? std::fread(buffer, 1, want, m_pFile) : 0;
    m_nRead += got;
    return got;
}

}  // namespace korvex::wav2g722
