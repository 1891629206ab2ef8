/*
 * Looks up each libFileEdit entry point by name in an already loaded module and keeps the
 * pointers; any pointer whose symbol is missing stays null. IsComplete tells whether all nine were
 * found. LeftOut gathers the last merge's left-out stretches through the count call and the
 * per-index call.
 */
#include "CFileEditLibrary.h"

#include "korvex/RuntimeLibrary.h"

namespace korvex::merge {

CFileEditLibrary::CFileEditLibrary(void *module) {
    korvex::RuntimeLibraries::Bind(module, "FILE_EDIT_CreateHandle", m_create);
    korvex::RuntimeLibraries::Bind(module, "FILE_EDIT_ClearMergeList", m_clear);
    korvex::RuntimeLibraries::Bind(module, "FILE_EDIT_AddToMergeList", m_add);
    korvex::RuntimeLibraries::Bind(module, "FILE_EDIT_MergeFileInList", m_merge);
    korvex::RuntimeLibraries::Bind(module, "FILE_EDIT_DestroyHandle", m_destroy);
    korvex::RuntimeLibraries::Bind(module, "FILE_EDIT_CancelMerge", m_cancel);
    korvex::RuntimeLibraries::Bind(module, "FILE_EDIT_GetMergeProgress", m_progress);
    korvex::RuntimeLibraries::Bind(module, "FILE_EDIT_GetLeftOutCount", m_leftOutCount);
    korvex::RuntimeLibraries::Bind(module, "FILE_EDIT_GetLeftOut", m_leftOut);
}

// A library without the left-out calls could not say that a merge was partial: it is not used.
bool CFileEditLibrary::IsComplete() const {
    return m_create && m_clear && m_add && m_merge && m_destroy && m_cancel && m_progress && m_leftOutCount &&
           m_leftOut;
}

std::vector<FILE_EDIT_LEFT_OUT> CFileEditLibrary::LeftOut(FILE_EDIT_HANDLE h) const {
    std::vector<FILE_EDIT_LEFT_OUT> stretches;
    uint32_t count = 0;
    // A missing call or a failed count gives an empty list, which reads the same as a merge that
    // left nothing out.
    if (!m_leftOutCount || !m_leftOut || m_leftOutCount(h, &count) != FILE_EDIT_OK) return stretches;
    for (uint32_t i = 0; i < count; ++i) {
        FILE_EDIT_LEFT_OUT s{};
        // A stretch that cannot be fetched is skipped, so the list may hold fewer than count
        // entries.
        if (m_leftOut(h, i, &s) == FILE_EDIT_OK) stretches.push_back(s);
    }
    return stretches;
}

}  // namespace korvex::merge
