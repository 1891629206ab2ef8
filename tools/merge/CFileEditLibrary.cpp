#include "CFileEditLibrary.h"

#include "korvex/RuntimeLibrary.h"

namespace korvex::merge {

namespace {
template <typename F>
void bind(void *module, const char *name, F &fn) {
    fn = reinterpret_cast<F>(korvex::RuntimeLibraries::Symbol(module, name));
}
}  // namespace

CFileEditLibrary::CFileEditLibrary(void *module) {
    bind(module, "FILE_EDIT_CreateHandle", m_create);
    bind(module, "FILE_EDIT_ClearMergeList", m_clear);
    bind(module, "FILE_EDIT_AddToMergeList", m_add);
    bind(module, "FILE_EDIT_MergeFileInList", m_merge);
    bind(module, "FILE_EDIT_DestroyHandle", m_destroy);
    bind(module, "FILE_EDIT_CancelMerge", m_cancel);
    bind(module, "FILE_EDIT_GetMergeProgress", m_progress);
}

bool CFileEditLibrary::IsComplete() const {
    return m_create && m_clear && m_add && m_merge && m_destroy && m_cancel && m_progress;
}

}  // namespace korvex::merge
