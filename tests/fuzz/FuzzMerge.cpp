// Fuzzes libFileEdit's check of a recording and the merge itself (the Program Stream walk, the
// time-stamp rewriting, the damage skipping) with arbitrary files, each merged with itself.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FileEdit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static int fd = memfd_create("korvex-fuzz-merge", 0);
    static std::string out = [] {
        char folder[] = "/tmp/korvex-fuzz-merge-XXXXXX";
        return std::string(mkdtemp(folder) ? folder : "/tmp") + "/out.mp4";
    }();
    if (fd < 0) return 0;
    if (ftruncate(fd, 0) != 0) return 0;
    if (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    FILE_EDIT_HANDLE h = FILE_EDIT_CreateHandle();
    if (FILE_EDIT_AddToMergeList(h, path.c_str(), 0, 0) == 0 && FILE_EDIT_AddToMergeList(h, path.c_str(), 0, 0) == 0 &&
        FILE_EDIT_MergeFileInList(h, out.c_str()) == 0) {
        // What the merge says it left out lies in the files it names, in order.
        uint32_t count = 0;
        if (FILE_EDIT_GetLeftOutCount(h, &count) != 0) std::abort();
        FILE_EDIT_LEFT_OUT last{};
        for (uint32_t i = 0; i < count; ++i) {
            FILE_EDIT_LEFT_OUT s{};
            if (FILE_EDIT_GetLeftOut(h, i, &s) != 0 || s.fileIndex > 1 || s.fromByte >= s.toByte || s.toByte > size)
                std::abort();
            if (i > 0 && s.fileIndex == last.fileIndex && s.fromByte < last.toByte) std::abort();
            last = s;
        }
        unlink(out.c_str());
    }
    FILE_EDIT_DestroyHandle(h);
    return 0;
}
