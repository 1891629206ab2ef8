#pragma once
// Bits of one frame, most significant first within 16-bit words that are stored with their
// least significant byte first.
#include <cstdint>

namespace korvex::g7221 {

class BitWriter {
public:
    // `frame` holds `bits` bits (a multiple of 16); it is filled with ones first, so whatever
    // is not written stays 1.
    BitWriter(std::uint8_t *frame, int bits);
    // Writes the low `count` bits of `value` (count <= 32) while room is left; false once
    // something did not fit.
    bool Put(std::uint32_t value, int count);
    int Written() const { return m_nPos; }

private:
    std::uint8_t *m_pFrame;
    int m_nBits;
    int m_nPos = 0;
};

class BitReader {
public:
    BitReader(const std::uint8_t *frame, int bits) : m_pFrame(frame), m_nBits(bits) {}
    int Left() const { return m_nBits - m_nPos; }
    // The next bit; callers check Left() first.
    int Get() {
        const int word = m_nPos >> 4, bit = 15 - (m_nPos & 15);
        ++m_nPos;
        const unsigned value = m_pFrame[2 * word] | m_pFrame[2 * word + 1] << 8;
        return static_cast<int>(value >> bit & 1u);
    }
    // `count` bits as a number, first bit most significant; callers check Left() first.
    int Get(int count) {
        int value = 0;
        while (count-- > 0) value = value << 1 | Get();
        return value;
    }

private:
    const std::uint8_t *m_pFrame;
    int m_nBits;
    int m_nPos = 0;
};

}  // namespace korvex::g7221
