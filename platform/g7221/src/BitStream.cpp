/*
 * Packs bits into a frame most significant first within 16-bit words stored low byte first, never
 * past the frame's size.
 */
#include "BitStream.h"

#include <cstring>

namespace korvex::g7221 {

BitWriter::BitWriter(std::uint8_t *frame, int bits) : m_pFrame(frame), m_nBits(bits) {
    std::memset(frame, 0xFF, static_cast<std::size_t>(bits / 8));
}

bool BitWriter::Put(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        // A value that runs out of room stops midway, and its earlier bits stay written.
        if (m_nPos >= m_nBits) return false;
        // For example, position 3 is word 0, bit 12, so it lands in byte 1 under mask 1 << 4.
        const int word = m_nPos >> 4, bit = 15 - (m_nPos & 15);
        std::uint8_t &byte = m_pFrame[2 * word + (bit >= 8 ? 1 : 0)];
        const auto mask = static_cast<std::uint8_t>(1u << (bit & 7));
        if (value >> i & 1u)
            byte |= mask;
        else
            byte = static_cast<std::uint8_t>(byte & ~mask);
        ++m_nPos;
    }
    return true;
}

}  // namespace korvex::g7221
