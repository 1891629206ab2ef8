/*
 * Binds the libFormatConvert entry points by name from a loaded module into function pointers, and
 * builds the fixed parameter record that the conversion dialog sends to SetPara.
 */
#include "CFormatConvertLibrary.h"

#include "korvex/RuntimeLibrary.h"

namespace korvex::convert {

namespace {
// The symbol's address is cast straight to the pointer type of the member passed in, so each
// member's type fixes the call signature used later.
template <typename F>
void bind(void *module, const char *name, F &fn) {
    fn = reinterpret_cast<F>(korvex::RuntimeLibraries::Symbol(module, name));
}
}  // namespace

CFormatConvertLibrary::CFormatConvertLibrary(void *module) {
    bind(module, "FMTCVT_Create", m_create);
    bind(module, "FMTCVT_Initial", m_initial);
    bind(module, "FMTCVT_SetPara", m_setPara);
    bind(module, "FMTCVT_Start", m_start);
    bind(module, "FMTCVT_GetConvertPerc", m_perc);
    bind(module, "FMTCVT_Stop", m_stop);
    bind(module, "FMTCVT_Release", m_release);
    bind(module, "FMTCVT_GetState", m_state);
}

// True only when all eight bound entry points are non-null.
bool CFormatConvertLibrary::IsComplete() const {
    return m_create && m_initial && m_setPara && m_start && m_perc && m_stop && m_release && m_state;
}

// Every field not named here stays 0 from the value-initialised array; fields 14 and 17 are also
// written as 0 explicitly.
std::array<int32_t, FMTCVT_PARA_COUNT> DialogParameters() {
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
