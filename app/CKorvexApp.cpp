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
    // A file given on the command line (as a file manager does) opens once the window runs.
    const QStringList args = arguments();
    if (args.size() > 1 && !args.at(1).isEmpty()) {
        const QString path = args.at(1);
        QTimer::singleShot(0, dlg.get(), [d = dlg.get(), path] { d->OpenFromCommandLine(path); });
    }
    dlg->exec();
    dlg.reset();
    return false;
}
