// The main window's side of the player settings dialog.
#include "CKorvexDlg.h"

void CKorvexDlg::OpenPlayerSettings(int page) {
    // The settings dialog opens here on `page`; until the program has one, nothing opens.
    (void)page;
}
