#include "ui/window/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QString>

#include <cstdio>

// Saves the program's icon, as the program draws it, at the hicolor theme's
// usual sizes: <folder>/hicolor/<n>x<n>/apps/<name>.png. Run once when the
// drawing changes; the results are committed under packaging/icons.
// Usage: dz_make_icons <folder> <icon name>
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: dz_make_icons FOLDER ICON-NAME\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString apps = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
        const QString file = QStringLiteral("%1/%2.png").arg(apps, name);
        if (!QDir().mkpath(apps) || !programIconPixmap(size).save(file, "PNG")) {
            std::fprintf(stderr, "dz_make_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
