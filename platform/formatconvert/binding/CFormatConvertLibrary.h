#pragma once
// libFormatConvert's entry points, looked up by name in the loaded library, and the names of
// the three conversion libraries in the order they are checked. Shared by the conversion
// dialog and korvex-cli to-avi; no Qt.
#include <array>
#include <vector>

#include "FormatConvert.h"

namespace korvex::convert {

inline constexpr const char *kFormatConvertLibrary = "libFormatConvert.so";
inline constexpr const char *kSingleDecodeLibrary = "libSingleDecode.so";
inline constexpr const char *kFileAnalyzerLibrary = "libFileAnalyzer.so";
inline constexpr std::array<const char *, 3> kConvertLibraries{kFormatConvertLibrary, kSingleDecodeLibrary,
                                                                kFileAnalyzerLibrary};

class CFormatConvertLibrary {
public:
    // `module`: the handle of the loaded libFormatConvert.so (nullptr gives an empty binding).
    explicit CFormatConvertLibrary(void *module);
    bool IsComplete() const;

    int32_t Create(FMTCVT_HANDLE *h) const { return m_create ? m_create(h) : FMTCVT_ERR_PARAM; }
    int32_t Initial(FMTCVT_HANDLE h, const char *source, const char *target) const {
        return m_initial ? m_initial(h, source, target) : FMTCVT_ERR_PARAM;
    }
    int32_t SetPara(FMTCVT_HANDLE h, const int32_t *para) const { return m_setPara ? m_setPara(h, para) : FMTCVT_ERR_PARAM; }
    int32_t Start(FMTCVT_HANDLE h) const { return m_start ? m_start(h) : FMTCVT_ERR_PARAM; }
    int32_t GetConvertPerc(FMTCVT_HANDLE h, int32_t *percent) const {
        return m_perc ? m_perc(h, percent) : FMTCVT_ERR_PARAM;
    }
    int32_t Stop(FMTCVT_HANDLE h) const { return m_stop ? m_stop(h) : FMTCVT_ERR_PARAM; }
    int32_t Release(FMTCVT_HANDLE h) const { return m_release ? m_release(h) : FMTCVT_ERR_PARAM; }
    int32_t GetState(FMTCVT_HANDLE h, int32_t *state) const { return m_state ? m_state(h, state) : FMTCVT_ERR_PARAM; }
    // What a finished conversion left out (ask once the percentage is 100, before Release).
    std::vector<FMTCVT_LEFT_OUT> LeftOut(FMTCVT_HANDLE h) const;

private:
    decltype(&FMTCVT_Create) m_create = nullptr;
    decltype(&FMTCVT_Initial) m_initial = nullptr;
    decltype(&FMTCVT_SetPara) m_setPara = nullptr;
    decltype(&FMTCVT_Start) m_start = nullptr;
    decltype(&FMTCVT_GetConvertPerc) m_perc = nullptr;
    decltype(&FMTCVT_Stop) m_stop = nullptr;
    decltype(&FMTCVT_Release) m_release = nullptr;
    decltype(&FMTCVT_GetState) m_state = nullptr;
    decltype(&FMTCVT_GetLeftOutCount) m_leftOutCount = nullptr;
    decltype(&FMTCVT_GetLeftOut) m_leftOut = nullptr;
};

// The parameter record the conversion dialog sets (fields 1, 2, 3, 4, 9, 15..18).
std::array<int32_t, FMTCVT_PARA_COUNT> DialogParameters();

}  // namespace korvex::convert
