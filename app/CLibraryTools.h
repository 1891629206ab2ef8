#pragma once
// The main window's merge and conversion commands: the libraries they load at run time (looked
// up beside the program first, then in the install's library folder; kept loaded for the life
// of the window), the "Need " message naming the first one missing, and the modal dialogs.
#include <QString>
#include <string>
#include <vector>

#include "CConvertOwner.h"
#include "CFileMergeOwner.h"
#include "korvex/RuntimeLibrary.h"

class QWidget;

class CLibraryTools final : public CFileMergeOwner, public CConvertOwner {
public:
    explicit CLibraryTools(QWidget &window) : m_window(window) {}
    CLibraryTools(const CLibraryTools &) = delete;
    CLibraryTools &operator=(const CLibraryTools &) = delete;

    // Merge (32813): libFileEdit, then the merge dialog.
    void OnMerge();
    // Convert (32814): libFormatConvert, libSingleDecode and libFileAnalyzer, then the dialog.
    void OnConvert();

    // Where the libraries are looked for (tests point it at folders of their own).
    void SetLibraryFolders(std::vector<std::string> folders) { m_libraries = korvex::RuntimeLibraries(std::move(folders)); }
    // The message box text for a missing library: "Need " and its file name.
    static QString NeedLibText(const char *fileName);

    // CFileMergeOwner, CConvertOwner
    void *FileEditModule() const override { return m_hFileEdit; }
    void *FormatConvertModule() const override { return m_hFormatConvert; }

private:
    QWidget &m_window;
    korvex::RuntimeLibraries m_libraries;
    void *m_hFileEdit = nullptr;
    void *m_hFormatConvert = nullptr;
    void *m_hSingleDecode = nullptr;
    void *m_hFileAnalyzer = nullptr;
};
