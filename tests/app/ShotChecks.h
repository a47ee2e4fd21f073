// What a screenshot of the game scene must show, read from its pixels: the board's squares in
// their alternating colours where the scene draws the board, pieces standing on both back ranks,
// and the result card with its title in the result's colour.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <cmath>

namespace ShotChecks {

// Where the game scene draws its board and its result card on the 540 x 960 canvas.
inline const QRect kBoard(10, 182, 520, 520);
inline const QRect kCard(40, 245, 460, 470);

inline QColor Mean(const QImage& img, const QRect& area) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

inline double Luma(const QColor& c) {
    return 0.299 * c.red() + 0.587 * c.green() + 0.114 * c.blue();
}

inline double Distance(const QColor& a, const QColor& b) {
    return std::sqrt(std::pow(a.red() - b.red(), 2) + std::pow(a.green() - b.green(), 2) +
                     std::pow(a.blue() - b.blue(), 2));
}

// The square at drawn column col and drawn row row (0 = top); the board skin may lower the
// squares by a few pixels (down).
inline QRect Square(int col, int row, int down = 0) {
    const int side = kBoard.width() / 8;
    return {kBoard.left() + col * side, kBoard.top() + down + row * side, side, side};
}

// Squares whose corner is on the expected side of light and dark (the top-left square is
// light whatever the player's colour), with the squares lowered by `down` pixels.
inline int SquaresInPattern(const QImage& img, int down) {
    double light = 0, dark = 0;
    QColor corners[8][8];
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const QRect sq = Square(col, row, down);
            corners[row][col] = Mean(img, QRect(sq.left() + 3, sq.top() + 3, 6, 6));
            ((col + row) % 2 == 0 ? light : dark) += Luma(corners[row][col]) / 32;
        }
    }
    const double middle = (light + dark) / 2;
    int right = 0;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            right += ((col + row) % 2 == 0) == (Luma(corners[row][col]) > middle);
    return light - dark > 20 ? right : 0;
}

// How far the board skin lowers the squares: the lowering (0..24 px) that fits the pattern best.
inline int SquaresDown(const QImage& img) {
    int best = 0, bestCount = -1;
    for (int down = 0; down <= 24; ++down) {
        const int n = SquaresInPattern(img, down);
        if (n > bestCount) {
            best = down;
            bestCount = n;
        }
    }
    return best;
}

// Squares in the pattern where they fit best: 64 when the board is drawn where it is laid out.
inline int SquaresInPattern(const QImage& img) {
    return SquaresInPattern(img, SquaresDown(img));
}

// Squares of a drawn row whose middle differs clearly from their own corner: a piece stands there.
inline int PiecesOnRow(const QImage& img, int row) {
    int pieces = 0;
    const int down = SquaresDown(img);
    for (int col = 0; col < 8; ++col) {
        const QRect sq = Square(col, row, down);
        const QColor corner = Mean(img, QRect(sq.left() + 3, sq.top() + 3, 6, 6));
        // A piece's picture differs from the bare square in many of the middle's pixels.
        int differ = 0, total = 0;
        for (int y = sq.center().y() - 12; y <= sq.center().y() + 12; ++y) {
            for (int x = sq.center().x() - 12; x <= sq.center().x() + 12; ++x) {
                differ += Distance(img.pixelColor(x, y), corner) > 60;
                ++total;
            }
        }
        pieces += differ * 5 > total;
    }
    return pieces;
}

// Share of the card's left margin in the card's own colours, 0..1.
inline double CardShown(const QImage& img) {
    const QColor top(0x34, 0x3a, 0x6e), bottom(0x26, 0x2b, 0x52);
    int inside = 0, total = 0;
    for (int y = kCard.top() + 30; y < kCard.bottom() - 30; y += 4) {
        const QColor c = img.pixelColor(kCard.left() + 12, y);
        inside += std::min(Distance(c, top), Distance(c, bottom)) < 30;
        ++total;
    }
    return total ? double(inside) / total : 0;
}

// Pixels of the card's title band close to a colour.
inline int TitlePixels(const QImage& img, const QColor& colour) {
    int n = 0;
    for (int y = kCard.top() + 30; y < kCard.top() + 80; ++y)
        for (int x = kCard.left() + 60; x < kCard.right() - 60; ++x)
            n += Distance(img.pixelColor(x, y), colour) < 40;
    return n;
}

inline QColor TitleColour(const QString& result) {
    if (result == QLatin1String("win")) return {0xff, 0xc9, 0x3c};
    if (result == QLatin1String("draw")) return {0x47, 0xa6, 0xff};
    return {0xff, 0x5a, 0x6a};
}

// ---- named items in screenshots of a run with rect: and shot: presses

// Where the items reported by rect:NAME stood in each picture taken by a later shot:FILE
// (reports after one picture belong to the next), read from the run's output.
using ItemRects = QHash<QString, QRect>;
inline QHash<QString, ItemRects> ItemsInShots(const QString& output) {
    static const QRegularExpression line(QStringLiteral(
        "^\\[info\\] (?:rect (\\S+) (-?\\d+) (-?\\d+) (\\d+) (\\d+)|screenshot saved to (.+))$"),
                                         QRegularExpression::MultilineOption);
    QHash<QString, ItemRects> shots;
    ItemRects pending;
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(6).isEmpty()) {
            pending.insert(m.captured(1), QRect(m.captured(2).toInt(), m.captured(3).toInt(),
                                                m.captured(4).toInt(), m.captured(5).toInt()));
        } else {
            shots.insert(m.captured(6).trimmed(), pending);
            pending.clear();
        }
    }
    return shots;
}

// Pixels of the area within `tolerance` of a colour (distance in RGB).
inline int PixelsNear(const QImage& img, const QRect& area, const QColor& colour, double tolerance = 40) {
    const QRect inside = area.intersected(img.rect());
    int n = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += Distance(img.pixelColor(x, y), colour) < tolerance;
    return n;
}

// Share of the area's pixels that differ clearly between two pictures of the same size, 0..1:
// the same item showing other contents (another language's text, another piece).
inline double ShareChanged(const QImage& a, const QImage& b, const QRect& area) {
    const QRect inside = area.intersected(a.rect()).intersected(b.rect());
    int changed = 0, total = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            changed += Distance(a.pixelColor(x, y), b.pixelColor(x, y)) > 60;
            ++total;
        }
    }
    return total ? double(changed) / total : 0;
}

// The square of a board drawn in `cells` (the cell layer's rectangle) at column col and drawn
// row row (0 = top).
inline QRect CellSquare(const QRect& cells, int col, int row) {
    const double w = cells.width() / 8.0, h = cells.height() / 8.0;
    return QRect(int(cells.left() + col * w), int(cells.top() + row * h), int(w), int(h));
}

// Squares of the drawn board whose corner is on the side of light or dark that the pattern
// says (the top-left square is light): 64 when the board is drawn in its rectangle.
inline int CellsInPattern(const QImage& img, const QRect& cells) {
    double corner[8][8], light = 0, dark = 0;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const QRect sq = CellSquare(cells, col, row);
            corner[row][col] = Luma(Mean(img, QRect(sq.left() + 3, sq.top() + 3, 6, 6)));
            ((col + row) % 2 == 0 ? light : dark) += corner[row][col] / 32;
        }
    }
    if (light - dark < 20) return 0;
    int right = 0;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            right += ((col + row) % 2 == 0) == (corner[row][col] > (light + dark) / 2);
    return right;
}

// A piece stands on the square: its middle differs clearly from its own corner.
inline bool PieceOn(const QImage& img, const QRect& square) {
    const QColor corner = Mean(img, QRect(square.left() + 3, square.top() + 3, 6, 6));
    int differ = 0, total = 0;
    const QPoint c = square.center();
    for (int y = c.y() - 12; y <= c.y() + 12; ++y) {
        for (int x = c.x() - 12; x <= c.x() + 12; ++x) {
            differ += Distance(img.pixelColor(x, y), corner) > 60;
            ++total;
        }
    }
    return differ * 5 > total;
}

}  // namespace ShotChecks
