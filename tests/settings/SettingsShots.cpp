// korvex-settingsshots: pictures of the player settings dialog taken from the screen of a real X
// server, over the main window with a recording open:
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/korvex-settingsshots docs
//
// writes into the folder given settings-<page>.png for the eight pages in English
// (settings-basic.png, settings-hot-keys.png, settings-start-from.png, settings-speed.png,
// settings-image-control.png, settings-color-adjust.png, settings-capture.png,
// settings-continuous-capture.png), and the Basic and Hot Keys pages in German and Simplified
// Chinese (settings-basic-de.png, settings-hot-keys-de.png, settings-basic-zh.png,
// settings-hot-keys-zh.png). The exit status is 0 only when every picture was written.
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "AppFont.h"
#include "CKorvexDlg.h"
#include "CPlayerSetDlg.h"
#include "TempFolder.h"
#include "korvex/SettingsStore.h"

using namespace korvex::playerset;

namespace {

const char *const kPageNames[kPageCount] = {"basic", "hot-keys", "start-from", "speed",
                                            "image-control", "color-adjust", "capture", "continuous-capture"};

QImage GrabDialog(const QWidget &dialog) {
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = dialog.frameGeometry().adjusted(-12, -12, 12, 12) & screen->geometry();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvex-settingsshots OUTPUT_FOLDER (under an X server, e.g. xvfb-run -a)\n");
        return 2;
    }
    QApplication app(argc, argv);
    korvex::UseInterfaceFont();
    const QString folder = QString::fromLocal8Bit(argv[1]);

    QTemporaryDir media;
    const QString played = media.filePath(QStringLiteral("gate-north_20260314_0800.mp4"));
    QProcess recorder;
    recorder.start(QStringLiteral(KORVEX_REC_PATH), {"--seconds", "20", "--size", "704x576", played});
    if (!recorder.waitForFinished(120000) || recorder.exitCode() != 0) {
        std::fprintf(stderr, "korvex-settingsshots: korvex-rec failed\n");
        return 1;
    }

    TempFolder settings;
    korvex::SettingsStore store(settings.path());
    if (!store.open() || !store.setNumber("Korvex Language", 2)) return 1;
    CKorvexDlg window(nullptr, settings.path());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    window.SetFilePath(played.toStdWString());
    if (!window.OpenPlayFile()) return 1;
    // A picture a little brighter and more saturated than recorded.
    window.StorePlayerSetColour({80, 64, 90, 64});
    // Snapshots into the station's evidence folders, the continuous ones as JPEG.
    window.StorePlayerSetCapture({"/srv/evidence/snapshots", 0, "/srv/evidence/continuous", 1});
    QTest::qWait(500);

    int status = 0;
    auto shoot = [&](int page, const QString &name) {
        CPlayerSetDlg dialog(&window, &window, page);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) {
            status = 1;
            return;
        }
        QTest::qWait(400);
        const QImage shot = GrabDialog(dialog);
        if (shot.isNull() || !shot.save(QDir(folder).filePath(name))) {
            std::fprintf(stderr, "korvex-settingsshots: no picture %s\n", qPrintable(name));
            status = 1;
        }
    };
    for (int page = 1; page <= kPageCount; ++page)
        shoot(page, QStringLiteral("settings-%1.png").arg(QLatin1String(kPageNames[page - 1])));
    for (const auto &[language, suffix] : {std::pair{11, "de"}, std::pair{1, "zh"}}) {
        window.ApplyLanguage(language);
        for (int page : {PAGE_BASIC, PAGE_HOT_KEYS})
            shoot(page, QStringLiteral("settings-%1-%2.png").arg(QLatin1String(kPageNames[page - 1]), QLatin1String(suffix)));
    }
    window.ClosePlayFile();
    window.close();
    return status;
}
