// Renders every picture of the skin into a folder as <id>.png, and at twice the size as
// <id>@2x.png for screens with a device-pixel ratio above 1. The shipped pictures in
// res/skin/png are this program's output; run it again after changing the artwork:
//   korvex-skingen res/skin/png
// With --icons it writes the application icon instead, as korvex-player.svg and
// korvex-player-<size>.png (the build does this; the icons are not kept in the tree).
#include <QDir>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "AppIcon.h"
#include "SkinArt.h"
#include "SkinCatalog.h"

namespace {

int WriteSkin(const QDir &out) {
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
    return failed;
}

int WriteIcons(const QDir &out) {
    int failed = 0;
    for (int size : korvex::skin::kAppIconSizes) {
        const QString path = out.filePath(QStringLiteral("korvex-player-%1.png").arg(size));
        if (!korvex::skin::RenderAppIcon(size).save(path, "PNG")) {
            std::fprintf(stderr, "korvex-skingen: cannot write %s\n", qPrintable(path));
            ++failed;
        }
    }
    const QString svg = out.filePath(QStringLiteral("korvex-player.svg"));
    if (!korvex::skin::WriteAppIconSvg(svg)) {
        std::fprintf(stderr, "korvex-skingen: cannot write %s\n", qPrintable(svg));
        ++failed;
    }
    return failed;
}

}  // namespace

int main(int argc, char **argv) {
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool icons = argc == 3 && std::strcmp(argv[1], "--icons") == 0;
    if (argc != 2 && !icons) {
        std::fprintf(stderr, "usage: korvex-skingen OUTPUT_FOLDER\n"
                             "       korvex-skingen --icons OUTPUT_FOLDER\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[argc - 1]));
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "korvex-skingen: cannot create %s\n", argv[argc - 1]);
        return 1;
    }
    return (icons ? WriteIcons(out) : WriteSkin(out)) ? 1 : 0;
}
