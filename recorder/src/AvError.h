#pragma once
// FFmpeg's text for one of its error codes, for one-line messages.
#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace korvex::rec {

inline std::string avError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace korvex::rec
