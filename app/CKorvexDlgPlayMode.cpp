// What follows the end of a file. Until the play modes exist the file simply stops.
#include "CKorvexDlg.h"

bool CKorvexDlg::ContinueAfterFileEnd() { return false; }
