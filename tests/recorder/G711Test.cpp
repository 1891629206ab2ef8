/*
 * Checks korvex::rec's A-law and μ-law encoders against libavcodec's G.711 decoders. Each of the
 * 65536 16-bit samples must be coded as one of the two decoded levels around it. The coded levels
 * must also never fall as the sample rises.
 */
#include "G711.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// Decodes every code with libavcodec's G.711 decoder.
std::vector<int> referenceLevels(AVCodecID id) {
  // Stays empty on any failure, and the size assertion in the test then fails.
  std::vector<int> levels;
  const AVCodec *codec = avcodec_find_decoder(id);
  if (codec == nullptr) return levels;
  AVCodecContext *ctx = avcodec_alloc_context3(codec);
  ctx->sample_rate = 8000;
  av_channel_layout_default(&ctx->ch_layout, 1);
  if (avcodec_open2(ctx, codec, nullptr) == 0) {
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    av_new_packet(pkt, 256);
    // Byte i of the packet is code i, so the decoded sample at index i is that code's level and
    // the result can be indexed by code.
    for (int i = 0; i < 256; ++i) pkt->data[i] = std::uint8_t(i);
    if (avcodec_send_packet(ctx, pkt) == 0 && avcodec_receive_frame(ctx, frame) == 0 && frame->nb_samples == 256) {
      const auto *s = reinterpret_cast<const std::int16_t *>(frame->data[0]);
      levels.assign(s, s + 256);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
  }
  avcodec_free_context(&ctx);
  return levels;
}

}  // namespace

// Every sample is coded as one of the two levels around it (decision values lie between
// neighbouring levels, as G.711's tables have them), and larger samples never get lower levels.
TEST(G711, CodesEverySampleToANeighbouringLevel) {
  struct Case {
    AVCodecID id;
    std::uint8_t (*ours)(std::int16_t);
  };
  for (const Case &c : {Case{AV_CODEC_ID_PCM_ALAW, korvex::rec::linearToAlaw},
                        Case{AV_CODEC_ID_PCM_MULAW, korvex::rec::linearToUlaw}}) {
    const std::vector<int> levels = referenceLevels(c.id);
    ASSERT_EQ(levels.size(), 256u);
    std::vector<int> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    int failures = 0, previous = INT32_MIN;
    for (int x = -32768; x <= 32767; ++x) {
      const int level = levels[c.ours(std::int16_t(x))];
      // lower_bound gives the first level not below x, which becomes hi. lo is the level just
      // under it, unless x is itself a level, in which case lo and hi are both x. With levels -8
      // and 8 and x = 3, lo is -8 and hi is 8. Past either end, lo and hi both clamp to the
      // outermost level.
      const auto above = std::lower_bound(sorted.begin(), sorted.end(), x);
      const bool beyond = above == sorted.end();
      const int hi = beyond ? sorted.back() : *above;
      const int lo = above == sorted.begin() ? sorted.front() : (!beyond && *above == x ? x : *(above - 1));
      const bool ok = (level == lo || level == hi) && level >= previous;
      // Only the first four failures are reported, so a wrong table does not flood the output, but
      // every failure is counted.
      if (!ok && ++failures < 5) ADD_FAILURE() << "sample " << x << " coded as level " << level;
      previous = level;
    }
    EXPECT_EQ(failures, 0);
  }
}
