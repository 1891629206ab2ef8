// korvex-gallery: every skinned control and every skin picture on one page.
//   korvex-gallery                     shows the page
//   korvex-gallery --screenshot F.png  writes the page to F.png and exits
//   --zoom N                           draws the skin pictures N times their size
#include <QApplication>
#include <QCommandLineParser>
#include <QScrollArea>
#include <QTimer>
#include <cstdio>

#include "GalleryWindow.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Every skinned control and skin picture of Korvex Player.");
    parser.addHelpOption();
    QCommandLineOption shot("screenshot", "Write the page to <file> (PNG) and exit.", "file");
    QCommandLineOption zoom("zoom", "Draw the skin pictures <n> times their size.", "n", "1");
    parser.addOption(shot);
    parser.addOption(zoom);
    parser.process(app);

    if (parser.isSet(shot)) {
        GalleryWindow page(std::clamp(parser.value(zoom).toInt(), 1, 8));
        page.show();
        const QString path = parser.value(shot);
        int result = 1;
        // Let the first paints and any deferred layout settle before grabbing.
        QTimer::singleShot(300, &app, [&] {
            result = page.grab().save(path, "PNG") ? 0 : 1;
            if (result) std::fprintf(stderr, "korvex-gallery: cannot write %s\n", qPrintable(path));
            app.quit();
        });
        app.exec();
        return result;
    }
    QScrollArea area;
    area.setWidget(new GalleryWindow(std::clamp(parser.value(zoom).toInt(), 1, 8)));
    area.setWindowTitle(area.widget()->windowTitle());
    area.resize(area.widget()->width() + 24, 960);
    area.show();
    return app.exec();
}
