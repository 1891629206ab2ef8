// korvex-menushots: pictures of the player's main menu opened in Simplified Chinese, Russian and
// Finnish, opened from the title band's menu button and taken from the screen of a real X
// server, so that they show what a person sees:
//
//   xvfb-run -a -s "-screen 0 1280x800x24" build/bin/korvex-menushots docs
//
// writes menu-zh.png, menu-ru.png and menu-fi.png into the folder given (the pictures in docs/
// come from this). Each picture shows two cascades side by side: File > Language, and
// Play > View. The exit status is 0 only when every menu opened and every picture was written.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <vector>

#include "CKorvexDlg.h"
#include "MenuResources.h"
#include "ShotRunner.h"

using korvex::menus::ActionAt;
using korvex::shots::ShotRunner;

namespace {

void CloseMenus() {
    while (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        QApplication::processEvents();
    }
}

// Opens the main menu under the title band's menu button, then the sub-menus at `positions`
// one inside the other, and takes that part of the screen. Null when a menu did not open.
QImage Cascade(CKorvexDlg &dlg, const std::vector<int> &positions) {
    QMenu *menu = dlg.Menu(korvex::cmd::IDR_MAIN_MENU);
    if (!menu) return {};
    dlg.OpenMainMenuFromKeyboard();
    QTest::qWait(200);
    if (!menu->isVisible()) return {};
    QRect area = menu->geometry();
    for (int position : positions) {
        QAction *action = ActionAt(menu, position);
        if (!action || !action->menu()) return {};
        menu->setActiveAction(action);
        QTest::qWait(100);
        if (!action->menu()->isVisible()) QTest::keyClick(menu, Qt::Key_Right);
        QTest::qWait(200);
        menu = action->menu();
        if (!menu->isVisible()) return {};
        area |= menu->geometry();
    }
    QTest::qWait(300);
    // The menus with the stretch of the title band above them, its menu button included.
    area = area.adjusted(-12, -12, 12, 12);
    const QRect band(dlg.mapToGlobal(QPoint(0, 0)), QSize(dlg.width(), korvex::mainwnd::kTitleBandHeight));
    area |= QRect(std::min(area.left(), band.right() - 120), band.top(), area.width(), band.height());
    const QImage shot = ShotRunner::Grab(area);
    CloseMenus();
    return shot;
}

QImage SideBySide(const QImage &left, const QImage &right) {
    constexpr int kGap = 16;
    QImage both(left.width() + kGap + right.width(), std::max(left.height(), right.height()),
                QImage::Format_RGB32);
    both.fill(QColor(0x3C, 0x3C, 0x3C));
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width() + kGap, 0, right);
    return both;
}

}  // namespace

int main(int argc, char **argv) {
    ShotRunner run(argc, argv, "korvex-menushots", 1, 1, "OUTPUT_FOLDER (under an X server, e.g. xvfb-run -a)");
    if (!run.Started()) return ShotRunner::kUsageStatus;
    const QString folder = run.Argument(1);

    CKorvexDlg dlg(nullptr, run.SettingsFolder());
    // At the screen's left edge: the menu button sits at the window's right, and the menus
    // cascade to the right of it.
    dlg.resize(610, 520);
    dlg.move(8, 8);
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return 1;

    struct Shot {
        int language;
        const char *name;
    };
    for (const Shot &shot : {Shot{1, "zh"}, Shot{5, "ru"}, Shot{12, "fi"}}) {
        dlg.ApplyLanguage(shot.language);
        const QImage file = Cascade(dlg, {0, 0});  // File > Language
        const QImage play = Cascade(dlg, {1, 8});  // Play > View
        const QString path = QStringLiteral("%1/menu-%2.png").arg(folder, QString::fromLatin1(shot.name));
        if (file.isNull() || play.isNull())
            run.Fail(QStringLiteral("a menu did not open for %1").arg(QString::fromLatin1(shot.name)));
        else
            run.Save(SideBySide(file, play), path);
    }
    dlg.close();
    return run.Status();
}
