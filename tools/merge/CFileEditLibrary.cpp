/*
 * Resolves the seven file-edit entry points of a loaded module by their exported names into
 * function-pointer members; the merge dialog builds one of these each time it calls the library.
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
}

// True only when every one of the seven lookups found its function.
bool CFileEditLibrary::IsComplete() const {
    return m_create && m_clear && m_add && m_merge && m_destroy && m_cancel && m_progress;
}

}  // namespace korvex::merge
