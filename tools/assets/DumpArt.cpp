// Writes the game's pictures as PNG files, for a person to look at:
//   pawnwick-art OUTPUT_DIR [PATH...]   (without paths: one of every kind and design)
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include "art/ArtPainter.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.isEmpty()) {
        err << "usage: pawnwick-art OUTPUT_DIR [PATH...]\n";
        return 2;
    }
    QDir dir(args.first());
    if (!dir.mkpath(QStringLiteral("."))) {
        err << "cannot create " << args.first() << "\n";
        return 1;
    }
    const QStringList paths = args.size() > 1 ? args.mid(1) : Art::SamplePaths();
    int failures = 0;
    for (const QString& path : paths) {
        const QImage img = Art::Render(path);
        QString file = path;
        file.replace(QLatin1Char('/'), QLatin1Char('_'));
        if (img.isNull() || !img.save(dir.filePath(file + QStringLiteral(".png")))) {
            err << "no picture for " << path << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
