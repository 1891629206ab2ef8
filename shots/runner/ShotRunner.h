#pragma once
// What the programs of shots/ share: the application started with the player's font once the
// arguments are right, a settings folder of the run's own, a recording made by korvex-rec, the
// screen grab, and an exit status that stays 0 only while every picture was written.
//
//   int main(int argc, char **argv) {
//       korvex::shots::ShotRunner run(argc, argv, "korvex-xshots", 1, 1, "OUTPUT_FOLDER (under an X server)");
//       if (!run.Started()) return korvex::shots::ShotRunner::kUsageStatus;
//       if (!run.UseLanguage(korvex::shots::kEnglish)) return run.Fail("no settings folder");
//       CKorvexDlg dlg(nullptr, run.SettingsFolder());
//       ...
//       run.Save(ShotRunner::Grab(dlg.frameGeometry()), run.Argument(1) + "/x.png");
//       return run.Status();
//   }
//
// Threading: everything runs on the application's thread.
#include <QApplication>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>

namespace korvex::shots {

// The language of most pictures (the number the settings store keeps for English).
inline constexpr int kEnglish = 2;

class ShotRunner {
public:
    // The exit status for a wrong argument count.
    static constexpr int kUsageStatus = 2;

    // `program` names the messages; the arguments after the program's name must number
    // between `minArguments` and `maxArguments`, otherwise `usage` is printed and nothing starts.
    ShotRunner(int &argc, char **argv, const char *program, int minArguments, int maxArguments, const char *usage);
    ShotRunner(const ShotRunner &) = delete;
    ShotRunner &operator=(const ShotRunner &) = delete;

    bool Started() const { return app_ != nullptr; }
    // The argument at `index` as main() numbers it (1 is the first after the program's name);
    // empty when there is none.
    QString Argument(int index) const;

    // The run's own settings folder (removed at exit); empty when it could not be made.
    std::string SettingsFolder() const;
    // Writes the interface language into that folder's store before a window reads it.
    bool UseLanguage(int language);

    // A recording made by korvex-rec with `options`, named `fileName` in a temporary folder of
    // the run; empty (and the failure reported) when korvex-rec failed.
    QString MakeRecording(const QString &fileName, const QStringList &options);

    // The part of the primary screen that `globalArea` covers.
    static QImage Grab(const QRect &globalArea);
    // Writes `image` to `path`; a null picture or a failed write is reported and fails the run.
    bool Save(const QImage &image, const QString &path);
    // Reports `what`, fails the run and returns the failing exit status.
    int Fail(const QString &what);
    int Status() const { return status_; }

private:
    QString program_;
    QStringList arguments_;
    std::unique_ptr<QApplication> app_;
    QTemporaryDir settings_;
    QTemporaryDir media_;
    int status_ = 0;
};

// Processes events until `done` holds or `ms` milliseconds have passed, looking every `stepMs`;
// false on timeout.
bool WaitFor(const std::function<bool()> &done, int ms, int stepMs = 10);

}  // namespace korvex::shots
