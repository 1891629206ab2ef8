#pragma once
// The rules of playback control as plain functions of their inputs, so that the window, the
// player core and the tests share one statement of each: the speed ladder (SpeedLadder.h), the
// high-speed jumps, the progress position, the status line, seeking, the volume
// steps and the snapshot's buffer size, name and free-space limit.
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "SpeedLadder.h"
#include "StreamPlay.h"

namespace korvex::playback {

// Every level of the player is a step the playback library's Fast and Slow can reach; the
// library goes one step further up, which the player never asks for.
static_assert(kMinSpeedLevel >= SPLAY_SLOWEST_SPEED && kMaxSpeedLevel <= SPLAY_FASTEST_SPEED,
              "the player's speed ladder must fit in the library's");

// ---- High-speed viewing ------------------------------------------------------------------------

struct HighSpeedJump {
    std::uint32_t nTarget = 0;  // second to go to
    bool bEnds = false;         // the jump reached an end of the file: high speed ends
};
// One tick's jump of `multiTimes` seconds from `played` in a file of `fileTime` seconds,
// forwards or (reverse) backwards. Near the end it goes to the last whole second before the
// end; near the start to second 1.
HighSpeedJump NextHighSpeedJump(std::uint32_t played, std::uint32_t fileTime, std::uint32_t multiTimes,
                                bool reverse);

// ---- Progress and status ------------------------------------------------------------------------

inline constexpr int kProgressRange = 200;

// Elapsed time between two absolute stream times, a month counted as 30 days and a year as
// twelve such months, in milliseconds (negative when `now` is before `first`).
std::int64_t ElapsedMs(const SPLAY_TIME &first, const SPLAY_TIME &now);
// True when any of the seven fields is non-zero.
bool IsSet(const SPLAY_TIME &time);

// The progress position (0..200, not yet clamped) of a stream-format file: from frame numbers
// when the file time is 0, else from the elapsed absolute time, in milliseconds for files
// shorter than 5 seconds and in whole seconds otherwise.
std::uint32_t ProgressFromStreamTime(std::uint32_t fileTime, std::uint32_t totalFrames,
                                     std::uint32_t currentFrame, const SPLAY_TIME &first,
                                     const SPLAY_TIME &now);
// The progress position of a file that reports no absolute time (a common-format file): the
// played share of the file time.
std::uint32_t ProgressFromPlayedTime(std::uint32_t playedSeconds, std::uint32_t fileTime);

// "%d/%d  %02d:%02d:%02d/%02d:%02d:%02d": frame, total frames, played time, file time.
std::string StatusLine(std::uint32_t frame, std::uint32_t totalFrames, std::uint32_t played,
                       std::uint32_t fileTime);
// The recorder's wall-clock time "YYYY-MM-DD HH:MM:SS" of an absolute stream time; empty when it
// carries none.
std::string WallClockText(const SPLAY_TIME &time);

// The millisecond a progress position 0..200 seeks to in a file of `fileTime` seconds.
std::uint32_t SeekTargetMs(std::uint32_t fileTime, int pos);

// ---- Volume -----------------------------------------------------------------------------------

inline constexpr std::uint32_t kMaxVolume = 65535;
// The volume after one step up or down: a tenth of the current volume, at least 1, kept in
// 0..65535.
std::uint32_t VolumeAfterStep(std::uint32_t volume, bool up);
// The volume as a percentage of full.
int VolumePercent(std::uint32_t volume);

// ---- Snapshots ----------------------------------------------------------------------------------

enum class CaptureKind { Bmp, Jpeg };
// Capture type setting: 0 BMP, any other value JPEG.
constexpr CaptureKind CaptureKindOf(std::int32_t type) { return type == 0 ? CaptureKind::Bmp : CaptureKind::Jpeg; }
// Bytes the picture of a `width` x `height` stream needs as a BMP or JPEG.
std::uint32_t CaptureBufferSize(std::int32_t width, std::int32_t height);
// Whether `freeBytes` leave room for a picture needing `bufferSize`: more, not equal.
constexpr bool HasRoomForCapture(std::uint64_t freeBytes, std::uint32_t bufferSize) { return freeBytes > bufferSize; }
// "FOLDER/capture_YYYYMMDD_HHMMSS_NN.bmp" (or ".jpeg"), the counter at least two digits.
std::string CaptureFileName(const std::string &folder, const std::tm &localTime, std::int32_t counter,
                            CaptureKind kind);

}  // namespace korvex::playback
