// Writes the game's pictures as PNG files, for a person to look at:
//   pawnwick-art OUTPUT_DIR [PATH...]   (without paths: one of every kind and design, plus
//                                        pieces.png, every piece set on alternating squares)
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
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
    if (args.size() == 1) {
        // Every piece of every set on light and dark squares, for judging the sets side by side.
        const int cell = 64;
        QImage sheet(12 * cell, Art::kPieceSetDesigns * cell, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&sheet);
        const char* pieces[] = {"King", "Queen", "Rook", "Bishop", "Knight", "Pawn"};
        for (int set = 0; set < Art::kPieceSetDesigns; ++set) {
            for (int i = 0; i < 12; ++i) {
                const QRect square(i * cell, set * cell, cell, cell);
                p.fillRect(square, (i + set) % 2 ? QColor(181, 136, 99) : QColor(240, 217, 181));
                const QString path = QStringLiteral("Skin/Chess/%1/%2%3")
                                         .arg(set)
                                         .arg(i < 6 ? QLatin1String("W") : QLatin1String("B"),
                                              QLatin1String(pieces[i % 6]));
                p.drawImage(square, Art::Render(path, QSize(cell, cell)));
            }
        }
        p.end();
        if (!sheet.save(dir.filePath(QStringLiteral("pieces.png")))) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
