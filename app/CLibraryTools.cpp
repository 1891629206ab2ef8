/*
 * Runs the merge and convert commands: each loads its run-time libraries through the shared
 * loader, keeps the handles in fields the dialogs read back through the owner interfaces, names a
 * missing library in a message box, and otherwise runs its dialog modally with this object as
 * owner.
 */
#include "CLibraryTools.h"

#include <QWidget>

#include "CConvertDlg.h"
#include "CFileMergeDlg.h"
#include "CFormatConvertLibrary.h"
#include "CLanguageParser.h"
#include "MessageBox.h"

namespace {
const LangText kNeedLib{"IDS_MainWnd_NeedLib", u"Need "};
}

QString CLibraryTools::NeedLibText(const char *fileName) {
    return QString::fromStdU16String(CLanguageParser::Instance().Text(kNeedLib)) + QString::fromUtf8(fileName);
}

void CLibraryTools::OnMerge() {
    // A failed load leaves the handle null, so the next command tries the load again.
    if (!m_hFileEdit) m_hFileEdit = m_libraries.Load(korvex::merge::kFileEditLibrary);
    if (!m_hFileEdit) {
        korvex::ShowMessageBox(&m_window, NeedLibText(korvex::merge::kFileEditLibrary));
        return;
    }
    CFileMergeDlg dialog(this, &m_window);
    dialog.exec();
}

void CLibraryTools::OnConvert() {
    using namespace korvex::convert;
    // All three are loaded, then checked in this order.
    if (!m_hFormatConvert) m_hFormatConvert = m_libraries.Load(kFormatConvertLibrary);
    if (!m_hSingleDecode) m_hSingleDecode = m_libraries.Load(kSingleDecodeLibrary);
    if (!m_hFileAnalyzer) m_hFileAnalyzer = m_libraries.Load(kFileAnalyzerLibrary);
    // Only the first missing library is named: with the format-convert library loaded and the
    // other two missing, the message names kSingleDecodeLibrary.
    const std::pair<void *, const char *> checks[] = {{m_hFormatConvert, kFormatConvertLibrary},
                                                      {m_hSingleDecode, kSingleDecodeLibrary},
                                                      {m_hFileAnalyzer, kFileAnalyzerLibrary}};
    for (const auto &[module, name] : checks) {
        if (!module) {
            korvex::ShowMessageBox(&m_window, NeedLibText(name));
            return;
        }
    }
    CConvertDlg dialog(this, &m_window);
    dialog.exec();
}
