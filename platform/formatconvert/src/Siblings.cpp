/*
 * Loads the two neighbouring libraries from the folder that holds this code and looks up their
 * entry points by name, filling one shared table. The first complete success is kept, and later
 * calls return that same table without touching the loader again. A failed load or lookup returns
 * nullptr and leaves g_complete false, so the next call tries again. g_mutex is held for the whole
 * call, so concurrent first calls load only once.
 */
#include "Siblings.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "FormatConvert.h"

namespace fmtcvt {
namespace {

std::mutex g_mutex;
Siblings g_siblings;  // guarded by g_mutex until complete, then read-only
bool g_complete = false;

std::string ownFolder() {
    Dl_info info{};
    // dladdr on a function of this library gives the path of the shared object that contains it;
    // without that path the current folder "." is used.
    if (!::dladdr(reinterpret_cast<void *>(&FMTCVT_Create), &info) || !info.dli_fname) return ".";
    const std::string self = info.dli_fname;
    const auto slash = self.rfind('/');
    // For example, "/opt/x/lib.so" gives "/opt/x", and a bare file name without a slash gives ".".
    return slash == std::string::npos ? "." : self.substr(0, slash);
}

template <typename F>
bool bind(void *module, const char *name, F &fn) {
    // dlsym returns void *, which is cast to the exact function pointer type of the table member.
    fn = reinterpret_cast<F>(::dlsym(module, name));
    return fn != nullptr;
}

}  // namespace

const Siblings *siblings() {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_complete) return &g_siblings;
    const std::string folder = ownFolder();
    // The same files the player loaded (dlopen hands back the loaded copy).
    void *analyzer = ::dlopen((folder + "/libFileAnalyzer.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    void *decoder = ::dlopen((folder + "/libSingleDecode.so").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!analyzer || !decoder) return nullptr;
    Siblings s;
    // && stops at the first missing name, and because s is local a partly bound table never
    // reaches g_siblings.
    const bool ok = bind(analyzer, "FA_Open", s.open) && bind(analyzer, "FA_ReadUnit", s.readUnit) &&
                    bind(analyzer, "FA_Position", s.position) && bind(analyzer, "FA_GetSkipped", s.skipped) &&
                    bind(analyzer, "FA_Close", s.close) &&
                    bind(decoder, "SD_CreateVideo", s.createVideo) && bind(decoder, "SD_DecodeVideo", s.decodeVideo) &&
                    bind(decoder, "SD_CreateAudio", s.createAudio) && bind(decoder, "SD_DecodeAudio", s.decodeAudio) &&
                    bind(decoder, "SD_Destroy", s.destroy);
    if (!ok) return nullptr;
    g_siblings = s;
    g_complete = true;
    return &g_siblings;
}

}  // namespace fmtcvt
