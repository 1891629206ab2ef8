/*
 * Looks up libFormatConvert's entry points by name in a loaded module and stores them as function
 * pointers. The header's wrappers call these pointers and return FMTCVT_ERR_PARAM for any pointer
 * left null. IsComplete tells whether all were found, LeftOut gathers a finished conversion's
 * skipped stretches, and DialogParameters builds the dialog's parameter record.
 */
#include "CFormatConvertLibrary.h"

#include "korvex/RuntimeLibrary.h"

namespace korvex::convert {

CFormatConvertLibrary::CFormatConvertLibrary(void *module) {
    korvex::RuntimeLibraries::Bind(module, "FMTCVT_Create", m_create);
    korvex::RuntimeLibraries::Bind(module, "FMTCVT_Initial", m_initial);
    korvex::RuntimeLibraries::Bind(module, "FMTCVT_SetPara", m_setPara);
    korvex::RuntimeLibraries::Bind(module, "FMTCVT_Start", m_start);
    korvex::RuntimeLibraries::Bind(module, "FMTCVT_GetConvertPerc", m_perc);
    korvex::RuntimeLibraries::Bind(module, "FMTCVT_Stop", m_stop);
    korvex::RuntimeLibraries::Bind(module, "FMTCVT_Release", m_release);
    korvex::RuntimeLibraries::Bind(module, "FMTCVT_GetState", m_state);
    korvex::RuntimeLibraries::Bind(module, "FMTCVT_GetLeftOutCount", m_leftOutCount);
    korvex::RuntimeLibraries::Bind(module, "FMTCVT_GetLeftOut", m_leftOut);
}

// A library without the left-out calls could not say that an AVI was partial: it is not used.
bool CFormatConvertLibrary::IsComplete() const {
    // All ten pointers are required, the left-out pair included.
    return m_create && m_initial && m_setPara && m_start && m_perc && m_stop && m_release && m_state &&
           m_leftOutCount && m_leftOut;
}

std::vector<FMTCVT_LEFT_OUT> CFormatConvertLibrary::LeftOut(FMTCVT_HANDLE h) const {
    std::vector<FMTCVT_LEFT_OUT> stretches;
    uint32_t count = 0;
    // An unbound pair or a failing count call gives an empty vector. FMTCVT_ERR_STATE before the
    // percentage reaches 100 is one such failing count.
    if (!m_leftOutCount || !m_leftOut || m_leftOutCount(h, &count) != FMTCVT_OK) return stretches;
    for (uint32_t i = 0; i < count; ++i) {
        FMTCVT_LEFT_OUT s{};
        // An entry whose call fails is dropped, so the result can be shorter than count.
        if (m_leftOut(h, i, &s) == FMTCVT_OK) stretches.push_back(s);
    }
    return stretches;
}

std::array<int32_t, FMTCVT_PARA_COUNT> DialogParameters() {
    // Indices are 0-based: field 1 is p[0] and field 15 is p[14]. Unset fields stay 0 from
    // value-initialisation.
    std::array<int32_t, FMTCVT_PARA_COUNT> p{};
    p[0] = 704;
    p[1] = 576;
    p[2] = 25;
    p[3] = 1000000;
    p[8] = 64000;
    p[14] = 0;
    p[15] = 1;
    p[16] = 2;
    p[17] = 0;
    return p;
}

}  // namespace korvex::convert
