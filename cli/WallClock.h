#pragma once
// The recorder's wall-clock time (the absolute time in the stream) as a place in the file, for
// the subcommands that take "YYYY-MM-DD HH:MM:SS[.mmm]".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "StreamPlay.h"
#include "korvex/Format.h"

namespace korvex::cli {

// The recorder time of a key frame in milliseconds, when it carries a valid one.
std::optional<std::int64_t> keyTimeMs(const SPLAY_FRAME_POS &pos);
// Every key frame of the open recording, in file order.
std::vector<SPLAY_FRAME_POS> keyFrames(int32_t port);
// A recorder time as milliseconds into the file; false with `why` when it cannot be.
bool wallClockToFileMs(const std::vector<SPLAY_FRAME_POS> &keys, const fmt::AbsTime &when, std::int64_t &ms,
                       std::string &why);

}  // namespace korvex::cli
