#pragma once
// Reads 16-bit PCM WAV files for the G.722 converter. The file's chunks are walked from the
// RIFF header, so a LIST chunk before the data or a chunk of odd size is stepped over, and the
// samples end where the data chunk ends (a trailing chunk is not read as sound). A data chunk
// that claims more than the file holds ends with the file.
#include <cstdint>
#include <cstdio>
#include <string>

namespace korvex::wav2g722 {

struct WavFormat {
    int nFormatTag = 0;
    int nChannels = 0;
    int nSampleRate = 0;
    int nBlockAlign = 0;
    int nBitsPerSample = 0;
};

class CWavReader {
public:
    enum class OpenResult {
        Ok,
        CannotOpen,   // the file cannot be opened for reading
        NotWave,      // bytes 8 to 11 are not "WAVE"
        NoFormat,     // no usable "fmt " chunk, or a sample rate of 0 or beyond 768 kHz
        EightBit,     // 8-bit samples, which this converter does not take
        NoData,       // no "data" chunk
    };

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
