#pragma once
// Runtime choice of the vector code of the output stage: functions marked SPLAY_AVX2 are
// compiled for AVX2 and run only where haveAvx2() says the processor has it; every one of them
// has a portable twin computing the same integers, used elsewhere.
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define SPLAY_HAVE_AVX2_CODE 1
#define SPLAY_AVX2 __attribute__((target("avx2")))
#include <immintrin.h>
#endif

namespace splay {

inline bool haveAvx2() {
#ifdef SPLAY_HAVE_AVX2_CODE
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
#else
    return false;
#endif
}

}  // namespace splay
