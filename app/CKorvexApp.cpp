#include "CKorvexApp.h"

#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include "AppFont.h"
#include "CKorvexDlg.h"
#include "TerminationSignals.h"

CKorvexApp::CKorvexApp(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Korvex"));
    setOrganizationName(QStringLiteral("Korvex"));
    // The installed desktop entry's name: on Wayland the compositor finds the icon and the
    // menu entry of the window through it.
    setDesktopFileName(QStringLiteral("korvex-player"));
    // The application icon at every size the build drew it; every window shows it.
    QIcon icon;
    for (const QFileInfo &file : QDir(QStringLiteral(":/icons")).entryInfoList({QStringLiteral("*.png")}))
        icon.addFile(file.filePath());
    setWindowIcon(icon);
    korvex::UseInterfaceFont();
}

bool CKorvexApp::InitInstance() {
    // Closing on a signal closes any message box first, then the main window.
    korvex::InstallTerminationHandler([] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (dialog && dialog != CKorvexDlg::MainWindow() && dialog->isVisible()) dialog->reject();
        }
        if (CKorvexDlg *main = CKorvexDlg::MainWindow()) main->close();
    });

    auto dlg = std::make_unique<CKorvexDlg>();
    // Files given on the command line (as a file manager gives its selection) fill the
    // playlist in their order once the window runs, and the first plays.
    const QStringList paths = arguments().mid(1);
    if (!paths.isEmpty())
        QTimer::singleShot(0, dlg.get(), [d = dlg.get(), paths] { d->OpenFromCommandLine(paths); });
    dlg->exec();
    dlg.reset();
    return false;
}
