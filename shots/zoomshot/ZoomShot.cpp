// korvex-zoomshot: the partial zoom window at 400 percent over a paused recording, taken from
// the screen of a real X server, so that it shows what a person sees:
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/korvex-zoomshot RECORDING PICTURE [FOLDER]
//
// writes PICTURE, the main window with the zoom window over its video area (docs/zoom-400.png
// comes from this, made from a `korvex-rec --seconds 4` recording), and, when FOLDER is given,
// into it:
//   view.png  the video area alone, as the screen shows it;
//   zoom.txt  what the picture shows: the frame number, the part of the picture enlarged, and
//             where the zoom window covers the video area.
// The exit status is 0 only when the window opened, the main view showed the enlarged part and
// every file was written.
#include <QFile>
#include <QSlider>
#include <QTest>
#include <QTextStream>

#include "CKorvexDlg.h"
#include "CRangeDlg.h"
#include "CZoomThumbnail.h"
#include "ShotRunner.h"
#include "VideoSurfaceWidget.h"

using korvex::shots::ShotRunner;
using korvex::shots::WaitFor;

namespace {

constexpr int kMagnification = 400;
// A frame where the scene's blocks overlap the middle of the picture.
constexpr std::uint32_t kFrame = 30;

}  // namespace

int main(int argc, char **argv) {
    ShotRunner run(argc, argv, "korvex-zoomshot", 2, 3, "RECORDING PICTURE [FOLDER] (under an X server)");
    if (!run.Started()) return ShotRunner::kUsageStatus;
    const QString recording = run.Argument(1), picture = run.Argument(2), folder = run.Argument(3);
    auto Fail = [&run](const char *what) { return run.Fail(QString::fromUtf8(what)); };

    // English, in a settings folder of its own.
    if (!run.UseLanguage(korvex::shots::kEnglish)) return Fail("no settings folder");
    CKorvexDlg dlg(nullptr, run.SettingsFolder());
    dlg.resize(880, 680);
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return Fail("the main window did not show");
    dlg.move(40, 40);

    dlg.SetFilePath(recording.toStdWString());
    if (!dlg.OpenPlayFile()) return Fail("the recording did not open");
    VideoSurfaceWidget *video = dlg.VideoArea();
    if (!WaitFor([&] { return video->FramesPresented() >= 3; }, 20000)) return Fail("no pictures");
    dlg.PlayOrPause();
    CPlayCtrlProxy *proxy = dlg.Player()->Proxy();
    if (dlg.Player()->PlayState() != PLAY_STATE_PAUSED || !proxy) return Fail("could not pause");
    // The picture stands still, then the frame is located; the library reports the frame asked
    // for at once, so it is its arrival in the video area that tells it is shown.
    for (std::uint64_t seen = ~0ull; seen != video->FramesPresented();) {
        seen = video->FramesPresented();
        QTest::qWait(300);
    }
    const std::uint64_t still = video->FramesPresented();
    if (!proxy->SetCurrentFrameNum(kFrame) || !WaitFor([&] { return video->FramesPresented() > still; }, 10000) ||
        proxy->GetCurrentFrameNum() != kFrame)
        return Fail("the frame did not show");

    dlg.OnCommand(korvex::cmd::ID_TOOL_PARTIAL_ZOOM);
    CRangeDlg *zoom = dlg.RangeDlg();
    if (!zoom || !QTest::qWaitForWindowExposed(zoom)) return Fail("the zoom window did not open");
    auto *slider = zoom->findChild<QSlider *>(QString::number(korvex::cmd::IDC_RANGE_SLIDER));
    if (!slider) return Fail("no magnification slider");
    slider->setValue(kMagnification - korvex::zoom::kMinMagnification);

    // The enlarged part arrives at the video area's own size, and the thumbnail at its own.
    const std::uint64_t before = video->FramesPresented();
    if (!WaitFor([&] {
            return video->FramesPresented() > before && video->CurrentFrame().size() == video->PixelSize() &&
                   zoom->Thumbnail()->CurrentFrame().size() == zoom->Thumbnail()->PixelSize();
        }, 10000))
        return Fail("the main view did not show the enlarged part");
    QTest::qWait(500);

    const QRect videoArea(video->mapToGlobal(QPoint(0, 0)), video->size());
    const QRect zoomArea = zoom->frameGeometry();
    const QImage shot = ShotRunner::Grab(dlg.frameGeometry().united(zoomArea).adjusted(-8, -8, 8, 8));
    const QImage view = ShotRunner::Grab(videoArea);
    if (shot.isNull() || view.isNull()) return Fail("the screen could not be read");
    if (!shot.save(picture)) return Fail("could not write the picture");
    if (folder.isEmpty()) return 0;
    if (!view.save(folder + QStringLiteral("/view.png"))) return Fail("could not write view.png");

    QFile info(folder + QStringLiteral("/zoom.txt"));
    if (!info.open(QIODevice::WriteOnly | QIODevice::Text)) return Fail("could not write zoom.txt");
    const korvex::zoom::Rect region = zoom->ShownRegion();
    const QRect covered = zoomArea.translated(-videoArea.topLeft()).intersected(QRect(QPoint(0, 0), video->size()));
    // Where the enlarged part is drawn in the view: it keeps its shape, with bars beside it.
    const QRect shownPart = video->PictureRect();
    QTextStream out(&info);
    out << "frame " << proxy->GetCurrentFrameNum() << "\n"
        << "magnification " << zoom->Magnification() << "\n"
        << "region " << region.left << " " << region.top << " " << region.right << " " << region.bottom << "\n"
        << "view " << view.width() << " " << view.height() << "\n"
        << "picture " << shownPart.x() << " " << shownPart.y() << " " << shownPart.width() << " " << shownPart.height()
        << "\n"
        << "covered " << covered.x() << " " << covered.y() << " " << covered.width() << " " << covered.height()
        << "\n";
    return out.status() == QTextStream::Ok ? 0 : Fail("could not write zoom.txt");
}
