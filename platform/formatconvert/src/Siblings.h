#pragma once
// libFileAnalyzer and libSingleDecode, loaded from this library's own folder and never
// unloaded; their entry points are looked up by name.
#include "FileAnalyzer.h"
#include "SingleDecode.h"

namespace fmtcvt {

struct Siblings {
    decltype(&FA_Open) open = nullptr;
    decltype(&FA_ReadUnit) readUnit = nullptr;
    decltype(&FA_Position) position = nullptr;
    decltype(&FA_GetSkipped) skipped = nullptr;
    decltype(&FA_Close) close = nullptr;
    decltype(&SD_CreateVideo) createVideo = nullptr;
    decltype(&SD_DecodeVideo) decodeVideo = nullptr;
    decltype(&SD_CreateAudio) createAudio = nullptr;
    decltype(&SD_DecodeAudio) decodeAudio = nullptr;
    decltype(&SD_Destroy) destroy = nullptr;
};

// The two libraries' entry points; nullptr while either is missing (asked again next time).
const Siblings *siblings();

}  // namespace fmtcvt
