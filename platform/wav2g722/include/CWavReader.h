#pragma once
// Reads 16-bit PCM WAV files for the G.722 converter. The file's chunks are walked from the
// RIFF header, so a LIST chunk before the data or a chunk of odd size is stepped over, and the
// samples end where the data chunk ends (a trailing chunk is not read as sound). A data chunk
// that claims more than the file holds ends with the file. Only what it can read right is
// taken: little-endian RIFF, PCM, 8 to 192 kHz, a header whose sizes agree, some sound.
#include <cstdint>
#include <cstdio>
#include <string>

namespace korvex::wav2g722 {

struct WavFormat {
    int nFormatTag = 0;
    int nChannels = 0;
    int nSampleRate = 0;
    std::uint32_t nByteRate = 0;
    int nBlockAlign = 0;
    int nBitsPerSample = 0;
};

class CWavReader {
public:
    enum class OpenResult {
        Ok,
        CannotOpen,    // the file cannot be opened for reading
        NotWave,       // not "RIFF" .. "WAVE"
        BigEndian,     // "RIFX": samples stored most significant byte first
        Rf64,          // "RF64": sizes beyond 4 GiB kept in a ds64 chunk
        NoFormat,      // no usable "fmt " chunk
        NotPcm,        // a format tag other than PCM (1) or extensible (0xFFFE)
        BadRate,       // a sample rate outside kMinSampleRate..kMaxSampleRate
        Inconsistent,  // block align or byte rate that do not follow from the format
        EightBit,      // 8-bit samples, which this converter does not take
        NoData,        // no "data" chunk
        EmptyData,     // a data chunk without a sample
    };
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 192000;
    // The fixed text that tells the user why a file is refused ("" for Ok).
    static const char *Message(OpenResult result);

    CWavReader() = default;
    ~CWavReader();
    CWavReader(const CWavReader &) = delete;
    CWavReader &operator=(const CWavReader &) = delete;

    OpenResult Open(const std::string &path);
    void Close();

    const WavFormat &Format() const { return m_format; }
    std::uint64_t DataBytes() const { return m_nDataBytes; }
    std::uint64_t BytesRead() const { return m_nRead; }

    // Reads up to `bytes` bytes of sample data; fewer at the end of the data chunk, 0 after it.
    std::size_t Read(void *buffer, std::size_t bytes);

private:
    std::FILE *m_pFile = nullptr;
    WavFormat m_format;
    std::uint64_t m_nDataBytes = 0;
    std::uint64_t m_nRead = 0;
};

}  // namespace korvex::wav2g722
