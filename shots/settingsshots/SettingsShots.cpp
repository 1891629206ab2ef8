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
#include <QDir>
#include <QTest>

#include "CKorvexDlg.h"
#include "CPlayerSetDlg.h"
#include "ShotRunner.h"

using namespace korvex::playerset;
using korvex::shots::ShotRunner;

namespace {

const char *const kPageNames[kPageCount] = {"basic", "hot-keys", "start-from", "speed",
                                            "image-control", "color-adjust", "capture", "continuous-capture"};

QImage GrabDialog(const QWidget &dialog) { return ShotRunner::Grab(dialog.frameGeometry().adjusted(-12, -12, 12, 12)); }

}  // namespace

int main(int argc, char **argv) {
    ShotRunner run(argc, argv, "korvex-settingsshots", 1, 1, "OUTPUT_FOLDER (under an X server, e.g. xvfb-run -a)");
    if (!run.Started()) return ShotRunner::kUsageStatus;
    const QString folder = run.Argument(1);

    const QString played =
        run.MakeRecording(QStringLiteral("gate-north_20260314_0800.mp4"), {"--seconds", "20", "--size", "704x576"});
    if (played.isEmpty()) return run.Status();
    if (!run.UseLanguage(korvex::shots::kEnglish)) return run.Fail(QStringLiteral("no settings folder"));
    CKorvexDlg window(nullptr, run.SettingsFolder());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    window.SetFilePath(played.toStdWString());
    if (!window.OpenPlayFile()) return 1;
    // A picture a little brighter and more saturated than recorded.
    window.StorePlayerSetColour({80, 64, 90, 64});
    // Snapshots into the station's evidence folders, the continuous ones as JPEG.
    window.StorePlayerSetCapture({"/srv/evidence/snapshots", 0, "/srv/evidence/continuous", 1});
    QTest::qWait(500);

    auto shoot = [&](int page, const QString &name) {
        CPlayerSetDlg dialog(&window, &window, page);
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) {
            run.Fail(QStringLiteral("the dialog did not show for %1").arg(name));
            return;
        }
        QTest::qWait(400);
        run.Save(GrabDialog(dialog), QDir(folder).filePath(name));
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
    return run.Status();
}
