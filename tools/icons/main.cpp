// kjlx_icons: writes the program's icon into a hicolor icon theme tree,
// <out>/hicolor/<n>x<n>/apps/<name>.png for the usual sizes, drawn by
// ui::pictures::AppIcon. Run at build time on the offscreen platform.
//
//   kjlx_icons <out folder> <icon name>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

#include "ui/Pictures.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: kjlx_icons <out folder> <icon name>\n");
        return 2;
    }
    const QDir out(args[1]);
    const QString name = args[2];
    for (const int n : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString dir = QStringLiteral("hicolor/%1x%1/apps").arg(n);
        const QString file = out.filePath(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!out.mkpath(dir) || !ui::pictures::AppIcon(QSize(n, n)).save(file, "PNG")) {
            std::fprintf(stderr, "kjlx_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
