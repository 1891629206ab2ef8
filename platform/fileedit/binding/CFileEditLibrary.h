#pragma once
// libFileEdit's entry points, looked up by name in the loaded library. Shared by the merge
// dialog and korvex-cli merge; no Qt.
#include <vector>

#include "FileEdit.h"

namespace korvex::merge {

inline constexpr const char *kFileEditLibrary = "libFileEdit.so";

class CFileEditLibrary {
public:
    // `module`: the handle of the loaded libFileEdit.so (nullptr gives an empty binding).
    explicit CFileEditLibrary(void *module);
    // Every entry point was found.
    bool IsComplete() const;

    FILE_EDIT_HANDLE CreateHandle() const { return m_create ? m_create() : nullptr; }
    int32_t ClearMergeList(FILE_EDIT_HANDLE h) const { return m_clear ? m_clear(h) : FILE_EDIT_ERR_PARAM; }
    int32_t AddToMergeList(FILE_EDIT_HANDLE h, const char *path, uint32_t lengthMs) const {
        return m_add ? m_add(h, path, 0, lengthMs) : FILE_EDIT_ERR_PARAM;
    }
    int32_t MergeFileInList(FILE_EDIT_HANDLE h, const char *out) const {
        return m_merge ? m_merge(h, out) : FILE_EDIT_ERR_PARAM;
    }
    int32_t DestroyHandle(FILE_EDIT_HANDLE h) const { return m_destroy ? m_destroy(h) : FILE_EDIT_ERR_PARAM; }
    int32_t CancelMerge(FILE_EDIT_HANDLE h) const { return m_cancel ? m_cancel(h) : FILE_EDIT_ERR_PARAM; }
    int32_t GetMergeProgress(FILE_EDIT_HANDLE h, int32_t *percent) const {
        return m_progress ? m_progress(h, percent) : FILE_EDIT_ERR_PARAM;
    }
    // What the handle's last merge left out (empty when it took everything, or on a failure to
    // ask); call once the merge has returned.
    std::vector<FILE_EDIT_LEFT_OUT> LeftOut(FILE_EDIT_HANDLE h) const;

private:
    decltype(&FILE_EDIT_CreateHandle) m_create = nullptr;
    decltype(&FILE_EDIT_ClearMergeList) m_clear = nullptr;
    decltype(&FILE_EDIT_AddToMergeList) m_add = nullptr;
    decltype(&FILE_EDIT_MergeFileInList) m_merge = nullptr;
    decltype(&FILE_EDIT_DestroyHandle) m_destroy = nullptr;
    decltype(&FILE_EDIT_CancelMerge) m_cancel = nullptr;
    decltype(&FILE_EDIT_GetMergeProgress) m_progress = nullptr;
    decltype(&FILE_EDIT_GetLeftOutCount) m_leftOutCount = nullptr;
    decltype(&FILE_EDIT_GetLeftOut) m_leftOut = nullptr;
};

}  // namespace korvex::merge
