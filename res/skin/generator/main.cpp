// Renders every picture of the skin into a folder as <id>.png. The shipped pictures in
// res/skin/png are this program's output; run it again after changing the artwork:
//   korvex-skingen res/skin/png
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

#include "SkinArt.h"
#include "SkinCatalog.h"

int main(int argc, char **argv) {
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvex-skingen OUTPUT_FOLDER\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "korvex-skingen: cannot create %s\n", argv[1]);
        return 1;
    }
    int failed = 0;
    for (const auto &entry : korvex::skin::kSkinCatalog) {
        const QImage img = korvex::skin::RenderSkinPicture(entry.id);
        const QString path = out.filePath(QString::number(entry.id) + ".png");
        if (img.isNull() || img.size() != QSize(entry.width, entry.height) || !img.save(path, "PNG")) {
            std::fprintf(stderr, "korvex-skingen: picture %d (%s) failed\n", entry.id, entry.use);
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
