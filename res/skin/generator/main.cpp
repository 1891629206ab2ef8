// Renders every picture of the skin into a folder as <id>.png, and at twice the size as
// <id>@2x.png for screens with a device-pixel ratio above 1. The shipped pictures in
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
        for (int scale : {1, 2}) {
            const QImage img = korvex::skin::RenderSkinPicture(entry.id, scale);
            const QString name = QString::number(entry.id) + (scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale));
            const QString path = out.filePath(name + ".png");
            if (img.isNull() || img.size() != QSize(entry.width, entry.height) * scale || !img.save(path, "PNG")) {
                std::fprintf(stderr, "korvex-skingen: picture %s (%s) failed\n", qPrintable(name), entry.use);
                ++failed;
            }
        }
    }
    return failed ? 1 : 0;
}
