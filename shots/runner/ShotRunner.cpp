/*
 * Sets up and serves the shot programs. The constructor checks the argument count before any
 * QApplication exists, so a wrong count leaves Started() false. Later calls use the run's
 * temporary settings and media folders, korvex-rec for recordings, and the primary screen for
 * grabs. MakeRecording and Save report their failures through Fail, which prints under the
 * program's name and sets the status to 1 for the rest of the run.
 */
#include "ShotRunner.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <cstdio>

#include "AppFont.h"
#include "korvex/SettingsStore.h"

namespace korvex::shots {

namespace {
// korvex-rec writes a ten-minute recording in well under this on a loaded machine.
constexpr int kRecorderLimitMs = 120000;
}  // namespace

ShotRunner::ShotRunner(int &argc, char **argv, const char *program, int minArguments, int maxArguments,
                       const char *usage)
    : program_(QString::fromLatin1(program)) {
    // argc counts the program's name, so two arguments after it give argc 3 and count 2.
    const int count = argc - 1;
    if (count < minArguments || count > maxArguments) {
        std::fprintf(stderr, "usage: %s %s\n", program, usage);
        return;
    }
    // Filled only on a right count, so Argument is empty for every index otherwise; index 0 holds
    // the program's name.
    for (int i = 0; i < argc; ++i) arguments_ << QString::fromLocal8Bit(argv[i]);
    // QApplication keeps a reference to argc, so the caller's argc must outlive the runner.
    app_ = std::make_unique<QApplication>(argc, argv);
    korvex::UseInterfaceFont();
}

QString ShotRunner::Argument(int index) const { return index < arguments_.size() ? arguments_[index] : QString(); }

std::string ShotRunner::SettingsFolder() const {
    return settings_.isValid() ? settings_.path().toStdString() : std::string();
}

bool ShotRunner::UseLanguage(int language) {
    if (!settings_.isValid()) return false;
    korvex::SettingsStore store(SettingsFolder());
    return store.open() && store.setNumber("Korvex Language", language);
}

QString ShotRunner::MakeRecording(const QString &fileName, const QStringList &options) {
    if (!media_.isValid()) {
        Fail(QStringLiteral("no folder for the recording"));
        return {};
    }
    const QString path = media_.filePath(fileName);
    QProcess recorder;
    recorder.start(QStringLiteral(KORVEX_REC_PATH), QStringList(options) << path);
    if (!recorder.waitForFinished(kRecorderLimitMs) || recorder.exitStatus() != QProcess::NormalExit ||
        recorder.exitCode() != 0) {
        Fail(QStringLiteral("korvex-rec failed"));
        return {};
    }
    return path;
}

QImage ShotRunner::Grab(const QRect &globalArea) {
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    // Cut to the screen first, so a margin past an edge gives a smaller picture rather than a
    // failure.
    const QRect part = globalArea & screen->geometry();
    return screen->grabWindow(0, part.x(), part.y(), part.width(), part.height()).toImage();
}

bool ShotRunner::Save(const QImage &image, const QString &path) {
    if (!image.isNull() && image.save(path)) return true;
    Fail(QStringLiteral("no picture %1").arg(path));
    return false;
}

int ShotRunner::Fail(const QString &what) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(program_), qPrintable(what));
    status_ = 1;
    return status_;
}

bool WaitFor(const std::function<bool()> &done, int ms, int stepMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // Checked only after done() fails, so a condition already true returns true even when ms
        // is 0.
        if (timer.elapsed() > ms) return false;
        QTest::qWait(stepMs);
    }
    return true;
}

}  // namespace korvex::shots
