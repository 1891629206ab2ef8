#pragma once
// What the conversion tests share: the library loaded from beside the test program, a whole
// conversion through it, and what ffprobe says about the AVI.
#include <chrono>
#include <string>
#include <thread>

#include "CFormatConvertLibrary.h"
#include "Process.h"
#include "korvex/RuntimeLibrary.h"

namespace korvex::test {

inline const korvex::convert::CFormatConvertLibrary &ConvertLibrary() {
    static korvex::RuntimeLibraries libraries;
    static void *module = [] {
        void *first = nullptr;
        for (const char *name : korvex::convert::kConvertLibraries)
            if (void *m = libraries.Load(name); m && !first) first = m;
        return first;
    }();
    static const korvex::convert::CFormatConvertLibrary lib(module);
    return lib;
}

// Runs a conversion to its end; the final FMTCVT_STATE_, or the first refusal's code negated.
inline int32_t Convert(const std::string &source, const std::string &target,
                       std::array<int32_t, FMTCVT_PARA_COUNT> para = korvex::convert::DialogParameters()) {
    const auto &lib = ConvertLibrary();
    FMTCVT_HANDLE h = nullptr;
    int32_t r = lib.Create(&h);
    if (r == FMTCVT_OK) r = lib.Initial(h, source.c_str(), target.c_str());
    if (r == FMTCVT_OK) r = lib.SetPara(h, para.data());
    if (r == FMTCVT_OK) r = lib.Start(h);
    int32_t state = -r;
    if (r == FMTCVT_OK) {
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            lib.GetState(h, &state);
        } while (state == FMTCVT_STATE_RUNNING);
    }
    if (h) lib.Release(h);
    return state;
}

// "key=value" of ffprobe for the stream selected (v:0, a:0).
inline std::string Probe(const std::string &path, const char *stream, const char *entry) {
    const ProcessResult r = runProcess({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
                                        std::string("stream=") + entry, "-of", "default=nw=1:nk=1", path});
    std::string out = r.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace korvex::test
