// The coder's C interface: set-up values and result codes, blocks of one or two frames, the
// frame layout, and the history kept between calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "CodecCheck.h"
#include "G7221.h"

namespace {

// Working memory as a caller allocates it.
struct Memory {
    void *p = std::aligned_alloc(G7221_MEM_ALIGN, (G7221_MEM_SIZE + G7221_MEM_ALIGN - 1) / G7221_MEM_ALIGN * G7221_MEM_ALIGN);
    ~Memory() { std::free(p); }
    G7221_MEM mem() const { return {G7221_MEM_SIZE, G7221_MEM_ALIGN, p}; }
};

std::vector<std::uint8_t> pcmBytes(const g7221test::Samples &s) {
    std::vector<std::uint8_t> b(s.size() * 2);
    std::memcpy(b.data(), s.data(), b.size());  // the machine is little-endian, like the files
    return b;
}

}  // namespace

TEST(Interface, SetUpValuesAndResultCodes) {
    G7221_MEM mem{};
    const G7221_PARAM good{16000, 1, 16000};
    ASSERT_EQ(G7221_EncGetMemSize(&good, &mem), G7221_OK);
    EXPECT_EQ(mem.nSize, 4544u);
    EXPECT_EQ(mem.nAlignment, 128u);

    struct {
        G7221_PARAM param;
        std::int32_t expected;
    } cases[] = {
        {{16000, 1, 16000}, 1},
        {{16000, 1, 24000}, 1},
        {{16000, 1, 32000}, 1},
        {{16000, 2, 16000}, static_cast<std::int32_t>(0x80000003u)},
        {{8000, 1, 16000}, static_cast<std::int32_t>(0x80000004u)},
        {{16000, 1, 20000}, static_cast<std::int32_t>(0x80000007u)},
        {{16000, 1, 48000}, static_cast<std::int32_t>(0x80000007u)},
    };
    for (const auto &c : cases) {
        Memory memory;
        const G7221_MEM m = memory.mem();
        void *handle = nullptr;
        EXPECT_EQ(G7221_EncGetMemSize(&c.param, &mem), c.expected);
        EXPECT_EQ(G7221_EncCreate(&c.param, &m, &handle), c.expected);
        EXPECT_EQ(G7221_DecCreate(&c.param, &m, &handle), c.expected);
    }
    Memory memory;
    G7221_MEM m = memory.mem();
    void *handle = nullptr;
    EXPECT_EQ(G7221_EncCreate(nullptr, &m, &handle), static_cast<std::int32_t>(0x80000000u));
    EXPECT_EQ(G7221_EncCreate(&good, &m, nullptr), G7221_ERR_NULL_ARG);
    EXPECT_EQ(G7221_Encode(nullptr, nullptr), G7221_ERR_NULL_ARG);
    m.pBase = static_cast<char *>(memory.p) + 8;
    EXPECT_EQ(G7221_EncCreate(&good, &m, &handle), G7221_ERR_MEMORY);
    m = memory.mem();
    m.nSize = 1000;
    EXPECT_EQ(G7221_EncCreate(&good, &m, &handle), G7221_ERR_MEMORY);
}

TEST(Interface, BlocksOfOneOrTwoFrames) {
    const g7221test::CoderHandle a(g7221test::CoderHandle::Encoder, 24000), b(g7221test::CoderHandle::Encoder, 24000);
    void *one = a.get(), *two = b.get();
    ASSERT_TRUE(one && two);
    const auto pcm = pcmBytes(g7221test::Sine(440, -12, 0.08));  // two blocks
    std::uint8_t out[200];

    // A block of two frames codes exactly like two one-frame calls.
    std::vector<std::uint8_t> byTwo, byOne;
    for (std::size_t at = 0; at + G7221_BLOCK_PCM_BYTES <= pcm.size(); at += G7221_BLOCK_PCM_BYTES) {
        G7221_ENC_PROC proc{&pcm[at], G7221_BLOCK_PCM_BYTES, out, sizeof out, 0, 0};
        ASSERT_EQ(G7221_Encode(two, &proc), G7221_OK);
        ASSERT_EQ(proc.nOutputBytes, 120u);
        byTwo.insert(byTwo.end(), out, out + proc.nOutputBytes);
    }
    for (std::size_t at = 0; at + G7221_FRAME_PCM_BYTES <= pcm.size(); at += G7221_FRAME_PCM_BYTES) {
        G7221_ENC_PROC proc{&pcm[at], G7221_FRAME_PCM_BYTES, out, sizeof out, 0, 0};
        ASSERT_EQ(G7221_Encode(one, &proc), G7221_OK);
        ASSERT_EQ(proc.nOutputBytes, 60u);
        byOne.insert(byOne.end(), out, out + proc.nOutputBytes);
    }
    EXPECT_EQ(byTwo, byOne);

    G7221_ENC_PROC odd{pcm.data(), 1000, out, sizeof out, 0, 0};
    EXPECT_EQ(G7221_Encode(one, &odd), G7221_ERR_INPUT_SIZE);
    G7221_ENC_PROC small{pcm.data(), G7221_BLOCK_PCM_BYTES, out, 100, 0, 0};
    EXPECT_EQ(G7221_Encode(one, &small), G7221_ERR_OUTPUT_SIZE);
}

// The history of the previous frame shapes the next one: a fresh coder and one that has coded
// sound before write different first frames for the same block, and the same frames once both
// have seen the same two frames.
TEST(Interface, HistoryIsKeptBetweenCalls) {
    const g7221test::CoderHandle a(g7221test::CoderHandle::Encoder, 16000), b(g7221test::CoderHandle::Encoder, 16000);
    void *fresh = a.get(), *used = b.get();
    ASSERT_TRUE(fresh && used);
    const auto noise = pcmBytes(g7221test::Tones({500, 3000}, -10, 0.04));
    const auto tone = pcmBytes(g7221test::Sine(1000, -10, 0.08));
    std::uint8_t first[80], second[80];
    G7221_ENC_PROC warm{noise.data(), G7221_BLOCK_PCM_BYTES, first, sizeof first, 0, 0};
    ASSERT_EQ(G7221_Encode(used, &warm), G7221_OK);
    G7221_ENC_PROC p1{tone.data(), G7221_BLOCK_PCM_BYTES, first, sizeof first, 0, 0};
    G7221_ENC_PROC p2{tone.data(), G7221_BLOCK_PCM_BYTES, second, sizeof second, 0, 0};
    ASSERT_EQ(G7221_Encode(fresh, &p1), G7221_OK);
    ASSERT_EQ(G7221_Encode(used, &p2), G7221_OK);
    EXPECT_NE(std::memcmp(first, second, 40), 0);
    G7221_ENC_PROC q1{&tone[G7221_BLOCK_PCM_BYTES], G7221_BLOCK_PCM_BYTES, first, sizeof first, 0, 0};
    G7221_ENC_PROC q2{&tone[G7221_BLOCK_PCM_BYTES], G7221_BLOCK_PCM_BYTES, second, sizeof second, 0, 0};
    ASSERT_EQ(G7221_Encode(fresh, &q1), G7221_OK);
    ASSERT_EQ(G7221_Encode(used, &q2), G7221_OK);
    EXPECT_EQ(std::memcmp(first, second, 80), 0);
}

// Silence codes in few bits; the rest of its frame is ones. A zero among them marks the frame
// as damaged for a decoder, which then conceals it.
TEST(Interface, UnusedBitsAreOnesAndDamageIsConcealed) {
    const g7221test::Samples silence(640, 0);
    const g7221test::Encoded coded = g7221test::Encode(silence, 16000);
    ASSERT_EQ(coded.frames.size(), 80u);
    // The last word of the first frame: bytes 38 and 39, least significant first.
    EXPECT_EQ(coded.frames[38], 0xFF);
    EXPECT_EQ(coded.frames[39], 0xFF);
    std::uint32_t bad = 9;
    g7221test::DecodeOwn(coded.frames, 16000, &bad);
    EXPECT_EQ(bad, 0u);
    g7221test::Bytes damaged = coded.frames;
    damaged[38] = 0xFE;  // the frame's last bit
    g7221test::DecodeOwn(damaged, 16000, &bad);
    EXPECT_EQ(bad, 1u);
}
