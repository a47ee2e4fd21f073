/*
 * Draws the game's artwork in code: a slash-separated asset path goes in and a QImage comes out.
 * Parse turns the path into a natural size plus a drawing closure, and Render settles the final
 * size and runs that closure. The renderers each build a transparent canvas and share helpers such
 * as PaintPiece, PaintBoardSquares, PaintBackground and DropShadow, with measures given as
 * fractions of the picture so the art scales. Style tables are picked by design number modulo the
 * table size, and random detail is seeded from that number, so a design repeats its pattern. The
 * font family table is state kept between calls.
 */
#include "art/ArtPainter.h"

#include <QConicalGradient>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QLinearGradient>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <random>

namespace Art {
namespace {

constexpr double kPi = std::numbers::pi;

// ---------------------------------------------------------------------------------------------
// Small helpers

QImage Canvas(QSize size) {
    // QImage leaves new pixels uninitialised, so the transparent fill is needed before anything is
    // blended on top. The premultiplied format is the one QPainter composites efficiently.
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Render hints belong to one painter and are not inherited, so each new QPainter, including the
// one inside DropShadow, has to be passed through here.
void Smooth(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// Linear blend per channel, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped, so
// callers keep it between 0 and 1.
QColor Mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Works on its own copy of the colour, so style table entries passed in stay unchanged. The alpha
// runs from 0 to 1, not 0 to 255.
QColor WithAlpha(QColor c, double a) {
    c.setAlphaF(static_cast<float>(a));
    return c;
}

// Cheap, deterministic blur: shrink and grow again with smooth scaling.
QImage Blurred(const QImage& src, int factor) {
    // A factor below 2 would not shrink the image, so the source is handed back as it is.
    if (factor < 2) return src;
    // Each side is kept at 1 pixel or more, because a small icon divided by the factor could reach
    // 0 and scaling to an empty size gives a null image. A 128 pixel side with factor 3 shrinks to
    // 42 and is then stretched back to 128.
    const QImage small =
        src.scaled(std::max(1, src.width() / factor), std::max(1, src.height() / factor),
                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return small.scaled(src.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Draws a soft drop shadow of path (in canvas coordinates).
void DropShadow(QPainter& p, QSize size, const QPainterPath& path, QPointF offset, double alpha,
                int blur) {
    // The shadow layer is as large as the whole canvas and is drawn back at 0,0, so p must carry
    // no transform and size must be that of its target. A clip set on p still cuts the shadow.
    QImage shadow = Canvas(size);
    {
        // This painter lives in its own block so that it has finished with the image before
        // Blurred reads it.
        QPainter sp(&shadow);
        Smooth(sp);
        sp.translate(offset);
        // Alpha comes in as a fraction and is cut to an integer: 0.45 becomes 114 of 255. The path
        // is filled in plain black, whatever colours the caller uses for the shape itself.
        sp.fillPath(path, QColor(0, 0, 0, static_cast<int>(alpha * 255)));
    }
    p.drawImage(0, 0, Blurred(shadow, blur));
}

// ---------------------------------------------------------------------------------------------
// Chess glyph fonts

const std::array<const char*, 4> kFontFiles = {
    "/usr/share/fonts/truetype/freefont/FreeSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSansSymbols2-Regular.ttf",
    "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
};

// Registers a font file the first time its index is asked for and remembers the family name,
// fallback included, so later calls skip the registration. The design wraps over the four files,
// so design 5 shares the font of design 1. It must not be negative, as the remainder is used as an
// array index.
QFont ChessFont(int design) {
    static QMutex mutex;
    static QHash<int, QString> families;
    const int index = design % static_cast<int>(kFontFiles.size());
    // Held until the function returns, so the lookup, the registration and the insert act as one
    // step and two threads can't register the same font twice.
    QMutexLocker lock(&mutex);
    if (!families.contains(index)) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFiles[index]));
        const QStringList names =
            id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList{};
        // A missing font falls back to a system font that carries the chess glyphs.
        families.insert(index, names.isEmpty() ? QStringLiteral("DejaVu Sans") : names.first());
    }
    QFont f(families.value(index));
    // The size only sets how finely the outline is described, because PaintPiece measures the
    // glyph and rescales it to the square it has to fill.
    f.setPixelSize(200);
    // Keeps Qt from taking a missing glyph from some other font, which would mix drawing styles
    // within one set.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

// Glyph outline of a piece: kind 0 King .. 5 Pawn (Unicode order); solid or outlined form.
QPainterPath GlyphPath(int design, int kind, bool solid) {
    QPainterPath path;
    // The two forms are six code points apart and both run in the same order, so kind is a plain
    // offset: a solid pawn is 0x265A + 5 = 0x265F. Kind must be 0 to 5 or the result leaves the
    // chess symbols.
    const char16_t code = static_cast<char16_t>((solid ? 0x265A : 0x2654) + kind);
    path.addText(0, 0, ChessFont(design), QString(QChar(code)));
    // A painter path starts with odd-even filling, where overlapping contours cancel out and leave
    // holes. Winding fill keeps overlaps that run the same way solid.
    path.setFillRule(Qt::WindingFill);
    return path;
}

struct PieceStyle {
    // Top and bottom are the two ends of the vertical body gradient, detail tints the inner
    // drawing taken from the hollow glyph, and outline is the stroke around the silhouette.
    // PaintPiece picks the white or the black group as a whole. The table below relies on this
    // field order.
    QColor whiteTop, whiteBottom, whiteDetail;
    QColor blackTop, blackBottom, blackDetail;
    QColor whiteOutline, blackOutline;
};

// Fill, detail and outline colours of the piece sets, in catalogue order.
const std::array<PieceStyle, kPieceSetDesigns> kPieceStyles = {{
    // 0 Classic: ivory and ebony
    {QColor(255, 252, 240), QColor(222, 212, 190), QColor(60, 50, 40), QColor(80, 80, 88),
     QColor(28, 28, 34), QColor(210, 200, 185), QColor(40, 34, 28), QColor(12, 12, 16)},
    // 1 Ivory: polished ivory and walnut
    {QColor(255, 246, 222), QColor(230, 206, 160), QColor(110, 76, 40), QColor(140, 88, 52),
     QColor(78, 44, 22), QColor(240, 200, 150), QColor(96, 62, 30), QColor(40, 20, 8)},
    // 2 Emerald: jade and obsidian
    {QColor(200, 255, 220), QColor(60, 180, 115), QColor(15, 80, 45), QColor(60, 64, 80),
     QColor(20, 22, 30), QColor(120, 230, 170), QColor(20, 90, 55), QColor(6, 8, 12)},
    // 3 Ruby: ruby and onyx
    {QColor(255, 160, 160), QColor(205, 35, 55), QColor(255, 232, 232), QColor(70, 70, 74),
     QColor(16, 16, 18), QColor(255, 110, 110), QColor(95, 10, 22), QColor(0, 0, 0)},
    // 4 Obsidian: pearl and blue-black glass
    {QColor(245, 250, 255), QColor(196, 214, 236), QColor(40, 70, 120), QColor(70, 90, 150),
     QColor(12, 16, 40), QColor(170, 200, 255), QColor(30, 60, 110), QColor(4, 6, 20)},
    // 5 Gold: gold and gold-trimmed black
    {QColor(255, 244, 180), QColor(230, 176, 50), QColor(120, 70, 0), QColor(100, 96, 110),
     QColor(30, 28, 36), QColor(240, 200, 90), QColor(110, 70, 10), QColor(10, 8, 4)},
    // 6 Neon: cyan and magenta
    {QColor(220, 255, 255), QColor(40, 220, 240), QColor(0, 70, 110), QColor(250, 110, 230),
     QColor(120, 20, 150), QColor(255, 210, 255), QColor(0, 90, 130), QColor(50, 0, 70)},
    // 7 Bronze and steel
    {QColor(250, 200, 150), QColor(180, 110, 60), QColor(90, 45, 15), QColor(150, 170, 185),
     QColor(55, 68, 80), QColor(220, 235, 245), QColor(90, 45, 15), QColor(25, 32, 40)},
}};

// Returns the offset that GlyphPath adds to the king's code point, or -1 for a name not in the
// list. The match is case sensitive, and Parse turns -1 into an unknown path, so the painters
// never see it.
int PieceKind(const QString& name) {
    // Unicode order: King, Queen, Rook, Bishop, Knight, Pawn.
    static const QStringList kinds = {QStringLiteral("King"),   QStringLiteral("Queen"),
                                      QStringLiteral("Rook"),   QStringLiteral("Bishop"),
                                      QStringLiteral("Knight"), QStringLiteral("Pawn")};
    return static_cast<int>(kinds.indexOf(name));
}

// Paints one piece into the square rect of p.
void PaintPiece(QPainter& p, const QRectF& rect, int set, bool white, int kind) {
    // Wrapping here lets any non-negative number name a set, including the hashed ones from
    // SkinDesign. The wrapped value selects both the colours and the font.
    const int design = set % kPieceSetDesigns;
    const PieceStyle& st = kPieceStyles[static_cast<std::size_t>(design)];
    const double s = rect.width();

    // Every set keeps the same proportions between its pieces, whatever its font's glyphs do
    // (some fonts draw the pawn as tall as the king): king, queen, rook, bishop, knight, pawn.
    static constexpr double kRelativeHeight[6] = {1.0, 0.95, 0.8, 0.9, 0.86, 0.76};
    // Both forms come from the same font and get the same transform below, so the hollow drawing
    // lands exactly where the font designer placed it relative to the solid shape.
    QPainterPath solid = GlyphPath(design, kind, true);
    QPainterPath hollow = GlyphPath(design, kind, false);
    const QRectF box = solid.boundingRect();
    // Takes the tighter of a height and a width limit, so wide glyphs don't spill sideways. With s
    // = 100 and a king's box 150 high and 120 wide, the limits are 84/150 = 0.56 and 90/120 =
    // 0.75, and 0.56 wins. The floor of 1.0 avoids a division by zero when the font yields an
    // empty outline.
    const double scale = std::min(0.84 * s * kRelativeHeight[kind] / std::max(1.0, box.height()),
                                  0.9 * s / std::max(1.0, box.width()));
    // QTransform applies the last call to the points first: the glyph's bottom centre moves to the
    // origin, is scaled there, and then goes to the middle of the square at 93 percent of its
    // height. All pieces of a set therefore stand on one base line.
    QTransform t;
    t.translate(rect.left() + s / 2.0, rect.top() + s * 0.93);
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.bottom());
    solid = t.map(solid);
    hollow = t.map(hollow);

    // The shadow needs the size of the whole device, not of rect, because DropShadow works in
    // canvas coordinates. For the same reason rect has to be given in untransformed device
    // coordinates.
    const QSize canvas(p.device()->width(), p.device()->height());
    DropShadow(p, canvas, solid, QPointF(s * 0.025, s * 0.04), 0.45,
               std::max(2, static_cast<int>(s / 40)));

    const QColor outline = white ? st.whiteOutline : st.blackOutline;
    // The stroke is centred on the edge and drawn before the fill, which then covers its inner
    // half. What stays visible is a rim of about half the pen width outside the body. The 1.5
    // pixel minimum keeps small pieces outlined.
    p.setPen(QPen(outline, std::max(1.5, s * 0.045), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(solid);

    // Measured again after the transform, so the gradient and the gloss span the piece itself and
    // not the square around it.
    const QRectF sb = solid.boundingRect();
    QLinearGradient fill(sb.topLeft(), sb.bottomLeft());
    fill.setColorAt(0.0, white ? st.whiteTop : st.blackTop);
    fill.setColorAt(1.0, white ? st.whiteBottom : st.blackBottom);
    p.fillPath(solid, fill);

    // The outlined glyph carries the inner drawing (the knight's eye and mane, the crown's
    // bands); painted over the fill it gives the piece its detail.
    // Only the inner drawing: the glyph's own rim would light up the edge of a dark piece.
    const QColor detail = white ? st.whiteDetail : st.blackDetail;
    // A stroke 0.07 s wide reaches 0.035 s to either side of the edge. Subtracting it shrinks the
    // body by that much, which leaves the area where the inner drawing may show.
    QPainterPathStroker rim;
    rim.setWidth(s * 0.07);
    const QPainterPath inner = solid.subtracted(rim.createStroke(solid));
    // The clips set below must not leak out, since callers such as RenderLevelBadge go on painting
    // after the piece. The pen and the empty brush set earlier lie outside this pair, so callers
    // have to set their own again.
    p.save();
    p.setClipPath(inner);
    p.fillPath(hollow, WithAlpha(detail, white ? 0.9 : 0.65));
    // Replaces the narrower clip, so the gloss reaches the edge of the body and not just the inner
    // area.
    p.setClipPath(solid);
    // Gloss from the upper left.
    QRadialGradient gloss(QPointF(sb.left() + sb.width() * 0.3, sb.top() + sb.height() * 0.2),
                          sb.width() * 0.7);
    gloss.setColorAt(0.0, QColor(255, 255, 255, white ? 110 : 80));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillPath(solid, gloss);
    p.restore();
}

// Fits the largest centred square into the requested size, so a non-square request gets empty
// margins and not a stretched piece. At 200 by 128 the side is 128 and the left margin 36.
QImage RenderPiece(QSize size, int set, bool white, int kind) {
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    const double side = std::min(size.width(), size.height());
    PaintPiece(p, QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side), set,
               white, kind);
    return img;
}

QImage RenderPieceSetThumb(QSize size, int set) {
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    const double w = size.width(), h = size.height();
    QPainterPath card;
    card.addRoundedRect(QRectF(w * 0.02, h * 0.02, w * 0.96, h * 0.96), w * 0.1, w * 0.1);
    QLinearGradient bg(0, 0, 0, h);
    bg.setColorAt(0, QColor(72, 86, 140));
    bg.setColorAt(1, QColor(36, 40, 78));
    p.fillPath(card, bg);
    p.setPen(QPen(QColor(255, 255, 255, 90), w * 0.015));
    p.drawPath(card);
    const double side = std::min(w, h) * 0.62;
    // Painting order is stacking order: the black knight at the back, the white king over its
    // right side, and the smaller white queen on top. Kinds 4, 0 and 1 follow the order of
    // PieceKind.
    PaintPiece(p, QRectF(w * 0.02, h * 0.32, side, side), set, false, 4);
    PaintPiece(p, QRectF(w * 0.36, h * 0.32, side, side), set, true, 0);
    PaintPiece(p, QRectF(w * 0.22, h * 0.04, side * 0.8, side * 0.8), set, true, 1);
    return img;
}

// ---------------------------------------------------------------------------------------------
// Boards

struct BoardStyle {
    // light and dark are the base colours of the squares, while frame colours only the border, its
    // inner edge line and the coordinates in RenderBoardFrame.
    QColor light, dark, frame;
    int texture;  // 0 flat, 1 wood grain, 2 marble veins, 3 frost
};

// In catalogue order: B1 wood, B2 meadow, A2 slate blue, S2 coral wood, SS2 marble, SSS2 violet,
// SR1 ice, SR2 night stone.
const std::array<BoardStyle, kBoardDesigns> kBoardStyles = {{
    {QColor(240, 217, 181), QColor(181, 136, 99), QColor(96, 60, 34), 1},
    {QColor(238, 238, 210), QColor(118, 150, 86), QColor(60, 84, 44), 0},
    {QColor(222, 227, 230), QColor(140, 162, 173), QColor(62, 80, 96), 0},
    {QColor(247, 225, 215), QColor(201, 123, 99), QColor(110, 56, 40), 1},
    {QColor(244, 244, 240), QColor(160, 160, 168), QColor(70, 70, 80), 2},
    {QColor(232, 223, 245), QColor(123, 97, 168), QColor(60, 40, 96), 0},
    {QColor(233, 244, 251), QColor(127, 179, 213), QColor(50, 96, 130), 3},
    {QColor(170, 180, 190), QColor(61, 72, 82), QColor(28, 34, 40), 2},
}};

// Paints one square from its base colour. The generator is passed by reference so each square
// continues the sequence and looks different. Adding or removing a random draw here changes the
// pattern of all the squares painted after it.
void PaintSquareTexture(QPainter& p, const QRectF& r, const QColor& base, int texture,
                        std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, base.lighter(104));
    g.setColorAt(1, base.darker(104));
    p.fillRect(r, g);
    // Grain, veins and specks can run over the edge of the square, so they are clipped to it. The
    // restore at the end also brings back the caller's pen and brush.
    p.save();
    p.setClipRect(r);
    p.setBrush(Qt::NoBrush);
    if (texture == 1) {
        // Wood: wavy grain lines along the square.
        const int lines = 9;
        for (int i = 0; i < lines; ++i) {
            QPainterPath grain;
            // Each line stays near its own ninth of the height, shifted by a random part of one
            // step, so lines vary without bunching up. For i = 4 and a draw of 0.5 the base is
            // exactly half way down.
            const double y0 = r.top() + r.height() * (i + u(rng)) / lines;
            const double amp = r.height() * 0.04 * (0.5 + u(rng));
            const double phase = u(rng) * 6.28;
            grain.moveTo(r.left(), y0);
            for (int k = 1; k <= 16; ++k) {
                const double x = r.left() + r.width() * k / 16.0;
                // Sixteen steps of 0.6 radians make 9.6 radians, roughly one and a half waves
                // across the square. The random phase keeps neighbouring lines from running in
                // parallel.
                grain.lineTo(x, y0 + amp * std::sin(phase + k * 0.6));
            }
            p.setPen(QPen(WithAlpha(base.darker(125), 0.35 + 0.25 * u(rng)), r.height() * 0.012));
            p.drawPath(grain);
        }
    } else if (texture == 2) {
        // Marble: a few soft veins.
        for (int i = 0; i < 3; ++i) {
            // Each vein runs from the top edge to the bottom edge, with both ends and both control
            // points at random positions across the width, so it bends but always crosses the
            // whole square.
            QPainterPath vein;
            vein.moveTo(r.left() + u(rng) * r.width(), r.top());
            vein.cubicTo(r.left() + u(rng) * r.width(), r.top() + r.height() * 0.35,
                         r.left() + u(rng) * r.width(), r.top() + r.height() * 0.65,
                         r.left() + u(rng) * r.width(), r.bottom());
            p.setPen(QPen(WithAlpha(base.darker(140), 0.25), r.width() * (0.01 + 0.02 * u(rng))));
            p.drawPath(vein);
        }
    } else if (texture == 3) {
        // Frost: tiny bright specks.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 70));
        for (int i = 0; i < 14; ++i) {
            const QPointF c(r.left() + u(rng) * r.width(), r.top() + u(rng) * r.height());
            p.drawEllipse(c, r.width() * 0.03, r.width() * 0.03);
        }
    }
    p.restore();
}

void PaintBoardSquares(QPainter& p, const QRectF& area, int design) {
    const BoardStyle& st = kBoardStyles[static_cast<std::size_t>(design % kBoardDesigns)];
    // Seeded with the design number before it is wrapped: two numbers that share a colour style
    // still get different grain. The same design repeats its pattern in the plain board and in the
    // framed one.
    std::mt19937 rng(1000u + static_cast<unsigned>(design));
    // The cell side comes from the width alone, so area is expected to be square.
    const double cell = area.width() / 8.0;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            // a1 (bottom left) is a dark square.
            const bool dark = (row + col) % 2 == 0;
            // Row 0 is the first rank but y grows downwards, hence the flip: with 64 pixel cells,
            // row 0 starts 448 pixels below the top of the area and row 7 starts at the top.
            const QRectF r(area.left() + col * cell, area.top() + (7 - row) * cell, cell, cell);
            PaintSquareTexture(p, r, dark ? st.dark : st.light, st.texture, rng);
        }
    }
    // A faint sheen over the whole board.
    QLinearGradient sheen(area.topLeft(), area.bottomRight());
    // White at the upper left fades to nothing in the middle and on to black at the lower right.
    // It is laid over all squares at once, which ties the separately shaded cells together.
    sheen.setColorAt(0, QColor(255, 255, 255, 30));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    sheen.setColorAt(1, QColor(0, 0, 0, 30));
    p.fillRect(area, sheen);
}

// The playing surface alone: the squares fill the image to its edges, with no border or
// coordinates, so a cell is exactly one eighth of the width.
QImage RenderBoard(QSize size, int design) {
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    PaintBoardSquares(p, QRectF(QPointF(0, 0), QSizeF(size)), design);
    return img;
}

QImage RenderBoardFrame(QSize size, int design) {
    const BoardStyle& st = kBoardStyles[static_cast<std::size_t>(design % kBoardDesigns)];
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    // Everything below is measured from the shorter side and anchored at the top left, so a
    // non-square request leaves the rest transparent.
    const double w = std::min(size.width(), size.height());
    // The border doubles as the strip for the coordinates. At 512 pixels it is 30.72 wide, which
    // leaves 450.56 for the squares, or 56.32 for each cell.
    const double border = w * 0.06;
    QPainterPath frame;
    frame.addRoundedRect(QRectF(w * 0.01, w * 0.01, w * 0.98, w * 0.98), w * 0.04, w * 0.04);
    DropShadow(p, size, frame, QPointF(0, w * 0.015), 0.5, 6);
    QLinearGradient fg(0, 0, 0, w);
    fg.setColorAt(0, st.frame.lighter(140));
    fg.setColorAt(1, st.frame.darker(130));
    p.fillPath(frame, fg);
    p.setPen(QPen(QColor(255, 255, 255, 60), w * 0.004));
    p.drawPath(frame);
    const QRectF inner(border, border, w - 2 * border, w - 2 * border);
    PaintBoardSquares(p, inner, design);
    // Drawn after the squares, because they would otherwise cover the inner half of this edge
    // line.
    p.setPen(QPen(st.frame.darker(160), w * 0.006));
    p.setBrush(Qt::NoBrush);
    p.drawRect(inner);
    // Coordinates in the frame.
    QFont f(QStringLiteral("DejaVu Sans"));
    // The lettering takes 55 percent of the border: 16 pixels at a 512 pixel board. The floor of 6
    // matters for tiny previews, since a pixel size has to be above zero.
    f.setPixelSize(std::max(6, static_cast<int>(border * 0.55)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(st.frame.lighter(220));
    const double cell = inner.width() / 8.0;
    for (int i = 0; i < 8; ++i) {
        // Files run a to h from left to right in the strip below the squares. The ranks use 7 - i,
        // so 1 stands beside the bottom row and matches the flip in PaintBoardSquares.
        p.drawText(QRectF(inner.left() + i * cell, inner.bottom(), cell, border), Qt::AlignCenter,
                   QString(QChar('a' + i)));
        p.drawText(QRectF(0, inner.top() + (7 - i) * cell, border, cell), Qt::AlignCenter,
                   QString::number(i + 1));
    }
    return img;
}

// ---------------------------------------------------------------------------------------------
// Backgrounds

struct BackgroundStyle {
    // top and bottom form the base gradient, glow is the light behind the upper half, and accent
    // colours the bokeh and the specks.
    QColor top, bottom, glow, accent;
};

// The index of an entry is the position of its name in the background list of SkinNames.
// Reordering one without the other gives skins the wrong picture.
const std::array<BackgroundStyle, kBackgroundDesigns> kBackgroundStyles = {{
    // Classic, Forest, Ocean, Sunset, Marble, Night, Royal (catalogue order)
    {QColor(34, 40, 92), QColor(20, 14, 40), QColor(120, 90, 220), QColor(255, 210, 90)},
    {QColor(20, 110, 100), QColor(8, 36, 40), QColor(90, 230, 180), QColor(200, 255, 220)},
    {QColor(30, 120, 200), QColor(8, 30, 70), QColor(120, 220, 255), QColor(220, 245, 255)},
    {QColor(250, 140, 90), QColor(120, 30, 90), QColor(255, 210, 120), QColor(255, 240, 200)},
    {QColor(120, 116, 138), QColor(40, 38, 54), QColor(230, 225, 240), QColor(255, 255, 255)},
    {QColor(16, 20, 40), QColor(2, 2, 8), QColor(90, 120, 255), QColor(255, 255, 255)},
    {QColor(120, 20, 40), QColor(30, 6, 14), QColor(255, 170, 80), QColor(255, 220, 120)},
}};

// Builds the scene from back to front: base gradient, glow, floor, horizon fade, light spots,
// vignette. Later layers are translucent over earlier ones, so their order shapes the result.
void PaintBackground(QPainter& p, const QRectF& area, int design) {
    const BackgroundStyle& st =
        kBackgroundStyles[static_cast<std::size_t>(design % kBackgroundDesigns)];
    // The full design number is the seed, so two numbers that wrap to the same palette still
    // scatter their lights differently.
    std::mt19937 rng(2000u + static_cast<unsigned>(design));
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double w = area.width(), h = area.height();

    QLinearGradient g(area.topLeft(), area.bottomLeft());
    g.setColorAt(0, st.top);
    g.setColorAt(1, st.bottom);
    p.fillRect(area, g);

    // A soft glow behind the top half.
    QRadialGradient glow(area.left() + w * 0.5, area.top() + h * 0.3, w * 0.9);
    glow.setColorAt(0, WithAlpha(st.glow, 0.45));
    // Fading to the same colour with zero alpha, and not to transparent black, keeps the glow from
    // turning grey on its way out.
    glow.setColorAt(1, WithAlpha(st.glow, 0.0));
    p.fillRect(area, glow);

    // A chessboard floor in perspective.
    p.save();
    // The floor rows widen to 2.4 times the area's width near the viewer, so without this clip the
    // outer tiles would be painted beyond the area.
    p.setClipRect(area);
    const double horizon = area.top() + h * 0.68;
    const double depth = area.bottom() - horizon;
    const int rows = 7;
    p.setPen(Qt::NoPen);
    for (int r = 0; r < rows; ++r) {
        // The power of 1.6 makes rows deeper towards the viewer, which gives the perspective. Of
        // the seven rows the first takes about 4 percent of the floor's depth and the last about
        // 22 percent.
        const double y0 = horizon + depth * std::pow(double(r) / rows, 1.6);
        const double y1 = horizon + depth * std::pow(double(r + 1) / rows, 1.6);
        // The sideways spread grows from 0.6 at the horizon to 2.4 at the bottom. The lower spread
        // of one row equals the upper spread of the next, so the column lines continue without a
        // step.
        const double spread0 = 0.6 + 1.8 * double(r) / rows;
        const double spread1 = 0.6 + 1.8 * double(r + 1) / rows;
        for (int c = -6; c < 6; ++c) {
            QPolygonF q;
            q << QPointF(area.left() + w / 2 + c * w / 12 * spread0, y0)
              << QPointF(area.left() + w / 2 + (c + 1) * w / 12 * spread0, y0)
              << QPointF(area.left() + w / 2 + (c + 1) * w / 12 * spread1, y1)
              << QPointF(area.left() + w / 2 + c * w / 12 * spread1, y1);
            // c starts at -6, and adding 100 keeps the sum positive before the remainder is taken.
            // As 100 is even, it doesn't change which tiles are light.
            const bool on = (r + c + 100) % 2 == 0;
            // Opacity rises by 4 with each row, from 16 to 40 for light tiles and from 20 to 44
            // for dark ones, so the floor grows clearer as it comes nearer.
            p.setBrush(on ? QColor(255, 255, 255, 16 + 4 * r) : QColor(0, 0, 0, 20 + 4 * r));
            p.drawPolygon(q);
        }
    }
    // The factor 0.68 is the horizon's position, so this is the base gradient's own colour at that
    // height. The fade starts opaque there and lets the floor emerge gradually. Move the horizon
    // and this number has to move with it.
    const QColor horizonColour = Mix(st.top, st.bottom, 0.68);
    QLinearGradient fade(0, horizon, 0, horizon + h * 0.12);
    fade.setColorAt(0, WithAlpha(horizonColour, 1.0));
    fade.setColorAt(1, WithAlpha(horizonColour, 0.0));
    p.fillRect(QRectF(area.left(), horizon - 1, w, h * 0.12), fade);
    p.restore();

    // Bokeh and specks.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 26; ++i) {
        const QPointF c(area.left() + u(rng) * w, area.top() + u(rng) * h * 0.7);
        // Multiplying two random draws favours small values, so most discs are small and a few are
        // large, between 1 and 7 percent of the width.
        const double r = w * (0.01 + 0.06 * u(rng) * u(rng));
        QRadialGradient b(c, r);
        b.setColorAt(0, WithAlpha(st.accent, 0.10 + 0.25 * u(rng)));
        b.setColorAt(1, WithAlpha(st.accent, 0.0));
        p.setBrush(b);
        p.drawEllipse(c, r, r);
    }
    for (int i = 0; i < 60; ++i) {
        const QPointF c(area.left() + u(rng) * w, area.top() + u(rng) * h * 0.65);
        p.setBrush(WithAlpha(st.accent, 0.25 + 0.5 * u(rng)));
        // The 0.6 pixel minimum keeps specks visible in thumbnails: at a width of 180 the smallest
        // would otherwise have a radius of 0.36.
        const double r = std::max(0.6, w * 0.002 * (1 + 2 * u(rng)));
        p.drawEllipse(c, r, r);
    }

    // Vignette.
    QRadialGradient v(area.center(), std::hypot(w, h) * 0.6);
    v.setColorAt(0.6, QColor(0, 0, 0, 0));
    v.setColorAt(1.0, QColor(0, 0, 0, 120));
    p.fillRect(area, v);
}

QImage RenderBackground(QSize size, int design) {
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    PaintBackground(p, QRectF(QPointF(0, 0), QSizeF(size)), design);
    return img;
}

QImage RenderBackgroundThumb(QSize size, int design) {
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    const QRectF r(size.width() * 0.03, size.height() * 0.03, size.width() * 0.94,
                   size.height() * 0.94);
    QPainterPath card;
    card.addRoundedRect(r, r.width() * 0.1, r.width() * 0.1);
    p.setClipPath(card);
    PaintBackground(p, r, design);
    // Clipping ends before the border is drawn, because the outer half of its stroke lies outside
    // the card's edge and would be cut off. The 3 percent inset leaves room for it.
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 120), size.width() * 0.02));
    p.drawPath(card);
    return img;
}

// ---------------------------------------------------------------------------------------------
// Avatars, badges and icons

QColor LevelColour(int level) {
    // Greens for the gentle levels through blues and purples to reds, and gold at the top.
    const int l = std::clamp(level, 1, 12);
    // The hue drops 12 degrees with each level: 130 at level 1, 70 at level 6 and 10 at level 11.
    // Level 12 would reach -2, and adding 360 keeps the value in range, though that level takes
    // the fixed gold hue 45 below.
    const int hue = (130 - (l - 1) * 12 + 360) % 360;
    return QColor::fromHsv(l == 12 ? 45 : hue, 170, 230);
}

// Piece kind (Unicode order) that stands for a level title.
int LevelPiece(int level) {
    // Index 0 is level 1: pawn up to level 3, knight for 4 and 5, bishop for 6 and 7, rook for 8
    // and 9, queen for 10 and 11, king for 12. Out of range levels are clamped, so the lookup
    // stays inside the table.
    static const std::array<int, 12> pieces = {5, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0};
    return pieces[static_cast<std::size_t>(std::clamp(level, 1, 12) - 1)];
}

// Paints a robot portrait from back to front. The level sets the accent colour, the shape of eyes
// and mouth, the emblem, the crown and the rim, each with its own threshold, so a change to the
// level scale touches several places here.
QImage RenderComAvatar(QSize size, int level) {
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    const double s = std::min(size.width(), size.height());
    const QColor c = LevelColour(level);
    // The 4 percent inset leaves room for the rim, whose pen of 4.5 percent reaches 2.25 percent
    // beyond the edge of the disc.
    const QRectF disc(s * 0.04, s * 0.04, s * 0.92, s * 0.92);

    QRadialGradient bg(disc.center() - QPointF(0, s * 0.15), s * 0.6);
    bg.setColorAt(0, c.lighter(130));
    bg.setColorAt(1, c.darker(220));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawEllipse(disc);

    QPainterPath discPath;
    discPath.addEllipse(disc);

    // Robot head.
    const QRectF head(s * 0.24, s * 0.28, s * 0.52, s * 0.42);
    QPainterPath headPath;
    headPath.addRoundedRect(head, s * 0.12, s * 0.12);
    // The head's shadow comes first and the head's fill only after the antenna and ears, so the
    // fill hides where they join. Each ear reaches 2 percent of s into the head.
    DropShadow(p, size, headPath, QPointF(0, s * 0.02), 0.4, 4);
    QLinearGradient metal(head.topLeft(), head.bottomLeft());
    metal.setColorAt(0, QColor(245, 247, 252));
    metal.setColorAt(1, QColor(170, 178, 196));
    // Antenna and ears behind the head.
    p.setPen(QPen(QColor(200, 206, 220), s * 0.025, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.5, head.top()), QPointF(s * 0.5, s * 0.17));
    p.setPen(Qt::NoPen);
    p.setBrush(c.lighter(150));
    p.drawEllipse(QPointF(s * 0.5, s * 0.15), s * 0.04, s * 0.04);
    p.setBrush(QColor(190, 196, 214));
    p.drawRoundedRect(
        QRectF(head.left() - s * 0.04, head.center().y() - s * 0.06, s * 0.06, s * 0.12), s * 0.02,
        s * 0.02);
    p.drawRoundedRect(
        QRectF(head.right() - s * 0.02, head.center().y() - s * 0.06, s * 0.06, s * 0.12), s * 0.02,
        s * 0.02);
    p.fillPath(headPath, metal);
    // Face screen.
    const QRectF face(head.left() + s * 0.05, head.top() + s * 0.06, head.width() - s * 0.1,
                      head.height() - s * 0.14);
    QPainterPath facePath;
    facePath.addRoundedRect(face, s * 0.07, s * 0.07);
    p.fillPath(facePath, QColor(24, 28, 44));
    // Eyes glow in the level colour; they narrow as the levels harden.
    const double eyeR = s * 0.045;
    // Mirrors both eyes around the middle of the face: side is -1 for the left and 1 for the
    // right. The larger translucent circle is the glow under the eye itself.
    for (int side : {-1, 1}) {
        const QPointF eye(face.center().x() + side * face.width() * 0.24,
                          face.top() + face.height() * 0.42);
        QRadialGradient eg(eye, eyeR * 2.2);
        eg.setColorAt(0, c.lighter(170));
        eg.setColorAt(1, WithAlpha(c, 0.0));
        p.setBrush(eg);
        p.drawEllipse(eye, eyeR * 2.2, eyeR * 2.2);
        p.setBrush(c.lighter(190));
        if (level >= 9) {
            // Slanted, focused eyes.
            QPolygonF shape;
            // The outer corner sits 0.8 of the radius above the eye's centre and the inner one
            // only 0.2, so the upper edge slopes down towards the nose on both sides.
            shape << eye + QPointF(-eyeR * 1.1, -eyeR * (side < 0 ? 0.8 : 0.2))
                  << eye + QPointF(eyeR * 1.1, -eyeR * (side < 0 ? 0.2 : 0.8))
                  << eye + QPointF(eyeR * 1.0, eyeR * 0.6)
                  << eye + QPointF(-eyeR * 1.0, eyeR * 0.6);
            p.drawPolygon(shape);
        } else {
            // From level 5 to 8 the eye is flattened to 70 percent of its height; below that it is
            // a full circle.
            p.drawEllipse(eye, eyeR, eyeR * (level >= 5 ? 0.7 : 1.0));
        }
    }
    // Mouth: a smile for the gentle levels, flat for the middle, a grin of teeth at the top.
    p.setPen(QPen(c.lighter(180), s * 0.018, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QPointF m(face.center().x(), face.top() + face.height() * 0.78);
    if (level <= 4) {
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
        // Starting at 200 and running 140 degrees passes the bottom of the ellipse, which draws
        // the smile.
        p.drawArc(QRectF(m.x() - s * 0.07, m.y() - s * 0.07, s * 0.14, s * 0.08), 200 * 16,
                  140 * 16);
    } else if (level <= 8) {
        p.drawLine(m - QPointF(s * 0.06, 0), m + QPointF(s * 0.06, 0));
    } else {
        p.drawRect(QRectF(m.x() - s * 0.07, m.y() - s * 0.018, s * 0.14, s * 0.036));
        // Three lines at steps of 0.035 s divide the mouth, 0.14 s wide, into four equal teeth.
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(m.x() - s * 0.07 + i * s * 0.035, m.y() - s * 0.018),
                       QPointF(m.x() - s * 0.07 + i * s * 0.035, m.y() + s * 0.018));
    }
    // Body with the level's piece as an emblem.
    QPainterPath body;
    body.addRoundedRect(QRectF(s * 0.3, s * 0.72, s * 0.4, s * 0.3), s * 0.08, s * 0.08);
    p.save();
    // The body reaches down to 1.02 s, past the disc and the image, so it is cut to the disc. The
    // restore afterwards lets the emblem and rim be drawn without that clip.
    p.setClipPath(discPath);
    p.fillPath(body, metal);
    p.restore();
    // Uses the colours of set 5, with a white piece on odd levels and a black one on even levels.
    // PaintPiece leaves its own pen behind, so the crown and the rim set theirs again.
    PaintPiece(p, QRectF(s * 0.41, s * 0.72, s * 0.18, s * 0.18), 5, level % 2 == 1,
               LevelPiece(level));
    if (level == 12) {
        // The top level wears a crown.
        QPolygonF crown;
        crown << QPointF(s * 0.36, s * 0.29) << QPointF(s * 0.36, s * 0.19)
              << QPointF(s * 0.43, s * 0.24) << QPointF(s * 0.5, s * 0.13)
              << QPointF(s * 0.57, s * 0.24) << QPointF(s * 0.64, s * 0.19)
              << QPointF(s * 0.64, s * 0.29);
        QLinearGradient gold(0, s * 0.13, 0, s * 0.29);
        gold.setColorAt(0, QColor(255, 236, 140));
        gold.setColorAt(1, QColor(220, 150, 20));
        p.setBrush(gold);
        p.setPen(QPen(QColor(150, 90, 0), s * 0.008));
        p.drawPolygon(crown);
    }
    // Rim: silver, then gold from the master levels up.
    QConicalGradient rim(disc.center(), 45);
    const QColor rimColour = level >= 9 ? QColor(255, 205, 70) : QColor(220, 228, 240);
    rim.setColorAt(0, rimColour.lighter(130));
    rim.setColorAt(0.5, rimColour.darker(140));
    rim.setColorAt(1, rimColour.lighter(130));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QBrush(rim), s * 0.045));
    p.drawEllipse(disc);
    return img;
}

QImage RenderPlayerAvatar(QSize size) {
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    const double s = std::min(size.width(), size.height());
    const QRectF disc(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    QRadialGradient bg(disc.center() - QPointF(0, s * 0.2), s * 0.7);
    bg.setColorAt(0, QColor(90, 210, 230));
    bg.setColorAt(1, QColor(20, 80, 130));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawEllipse(disc);
    QPainterPath clip;
    clip.addEllipse(disc);
    // The shoulders ellipse extends to 1.17 s, below the image, so the disc is used as a clip to
    // shape the bust. The clip is lifted before the white ring, which would otherwise lose its
    // outer half.
    p.setClipPath(clip);
    QPainterPath person;
    person.addEllipse(QPointF(s * 0.5, s * 0.4), s * 0.16, s * 0.17);
    person.addEllipse(QRectF(s * 0.2, s * 0.62, s * 0.6, s * 0.55));
    DropShadow(p, size, person, QPointF(0, s * 0.02), 0.35, 4);
    QLinearGradient pg(0, s * 0.2, 0, s);
    pg.setColorAt(0, QColor(255, 255, 255));
    pg.setColorAt(1, QColor(200, 230, 245));
    p.fillPath(person, pg);
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 200), s * 0.04));
    p.drawEllipse(disc);
    return img;
}

QImage RenderRarity(QSize size, int rarity) {
    static const std::array<QColor, 6> colours = {QColor(170, 176, 186), QColor(80, 200, 100),
                                                  QColor(60, 140, 240),  QColor(170, 90, 230),
                                                  QColor(255, 150, 30),  QColor(240, 50, 80)};
    // Clamping protects the table lookup, but the sparkle count further down uses rarity as given.
    // Parse lets only 0 to 5 through.
    const QColor c = colours[static_cast<std::size_t>(std::clamp(rarity, 0, 5))];
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    const double s = std::min(size.width(), size.height());
    // A cut gem: table, crown facets and pavilion.
    const QPointF tl(s * 0.2, s * 0.2), tr(s * 0.8, s * 0.2), r(s * 0.94, s * 0.4),
        l(s * 0.06, s * 0.4), bottom(s * 0.5, s * 0.92);
    QPainterPath gem;
    gem.moveTo(tl);
    gem.lineTo(tr);
    gem.lineTo(r);
    gem.lineTo(bottom);
    gem.lineTo(l);
    gem.closeSubpath();
    DropShadow(p, size, gem, QPointF(0, s * 0.04), 0.45, 3);
    QLinearGradient g(0, s * 0.2, 0, s * 0.92);
    g.setColorAt(0, c.lighter(150));
    g.setColorAt(1, c.darker(160));
    p.fillPath(gem, g);
    // Fills one polygon without a pen. It leaves its brush and empty pen set on p, which is why
    // the outline after the facets sets both again; drawn earlier, its inner half would be
    // covered.
    auto facet = [&](std::initializer_list<QPointF> pts, QColor fc) {
        QPolygonF poly;
        for (const auto& pt : pts) poly << pt;
        p.setPen(Qt::NoPen);
        p.setBrush(fc);
        p.drawPolygon(poly);
    };
    const QPointF ml(s * 0.35, s * 0.4), mr(s * 0.65, s * 0.4);
    // The trapezoid on top is the lightest. The three triangles below share the bottom tip, with
    // the left one darkest and the middle one light, so the flat gradient reads as cut faces.
    facet({tl, tr, mr, ml}, WithAlpha(c.lighter(175), 0.9));
    facet({l, ml, bottom}, WithAlpha(c.darker(130), 0.6));
    facet({mr, r, bottom}, WithAlpha(c.darker(115), 0.5));
    facet({ml, mr, bottom}, WithAlpha(c.lighter(120), 0.6));
    p.setPen(QPen(c.darker(220), s * 0.025, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(gem);
    // Sparkles on the table; more for rarer gems.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 230));
    // Integer division adds a sparkle every second step: rarity 0 and 1 get one, 2 and 3 get two,
    // 4 and 5 get three. They sit at 0.3, 0.48 and 0.66 of the side.
    for (int i = 0; i <= rarity / 2; ++i) {
        const QPointF c0(s * (0.3 + 0.18 * i), s * 0.27);
        QPolygonF star;
        const double a = s * 0.05, b = s * 0.012;
        // Eight points alternate between long tips at distance a and notches near the centre at b,
        // which makes a thin four-pointed star.
        star << c0 + QPointF(0, -a) << c0 + QPointF(b, -b) << c0 + QPointF(a, 0)
             << c0 + QPointF(b, b) << c0 + QPointF(0, a) << c0 + QPointF(-b, b)
             << c0 + QPointF(-a, 0) << c0 + QPointF(-b, -b);
        p.drawPolygon(star);
    }
    return img;
}

// Paints the glossy rounded plate behind the symbols of RenderMode. It changes the painter's pen
// and brush, so whatever is drawn on top must choose its own.
void Tile(QPainter& p, double s, QColor c) {
    QPainterPath tile;
    tile.addRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.22, s * 0.22);
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, c.lighter(135));
    g.setColorAt(1, c.darker(150));
    p.fillPath(tile, g);
    QPainterPath shine;
    shine.addRoundedRect(QRectF(s * 0.1, s * 0.08, s * 0.8, s * 0.36), s * 0.16, s * 0.16);
    p.fillPath(shine, QColor(255, 255, 255, 45));
    p.setPen(QPen(QColor(255, 255, 255, 90), s * 0.02));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tile);
}

// One hand points straight up and the other follows handAngle in radians from three o'clock. As y
// grows downwards, positive angles turn clockwise: 0.6 points below three o'clock and -0.2 a
// little above it.
void ClockFace(QPainter& p, QPointF c, double r, double handAngle) {
    p.setPen(QPen(Qt::white, r * 0.16));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(c, r, r);
    p.setPen(QPen(Qt::white, r * 0.14, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(0, -r * 0.6));
    p.drawLine(c, c + QPointF(r * 0.55 * std::cos(handAngle), r * 0.55 * std::sin(handAngle)));
}

// Outlines a lightning bolt around cx, cy. All offsets are multiplied by k, so it scales about
// that centre: k = 1 is 0.64 s high and 0.32 s wide.
QPainterPath Bolt(double s, double cx, double cy, double k) {
    QPainterPath bolt;
    bolt.moveTo(cx + s * 0.08 * k, cy - s * 0.32 * k);
    bolt.lineTo(cx - s * 0.16 * k, cy + s * 0.04 * k);
    bolt.lineTo(cx - s * 0.01 * k, cy + s * 0.04 * k);
    bolt.lineTo(cx - s * 0.08 * k, cy + s * 0.32 * k);
    bolt.lineTo(cx + s * 0.16 * k, cy - s * 0.06 * k);
    bolt.lineTo(cx + s * 0.01 * k, cy - s * 0.06 * k);
    bolt.closeSubpath();
    return bolt;
}

QColor ModeColour(int mode) {
    static const std::array<QColor, 8> colours = {
        QColor(60, 170, 90), QColor(40, 140, 230), QColor(150, 90, 220),  QColor(240, 120, 40),
        QColor(230, 60, 70), QColor(240, 190, 40), QColor(120, 120, 140), QColor(40, 180, 180)};
    return colours[static_cast<std::size_t>(std::clamp(mode, 0, 7))];
}

// The plate a mode's icon sits on: a deep shade of the mode's colour with a light rim.
QImage RenderModeButton(QSize size, int mode) {
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    const QColor c = ModeColour(mode);
    const QRectF r(size.width() * 0.03, size.height() * 0.03, size.width() * 0.94,
                   size.height() * 0.94);
    // The corner radius follows the shorter side, so a wide button keeps round corners, not
    // stretched ones. Unlike the square icons, the plate fills the whole requested size.
    const double radius = std::min(r.width(), r.height()) * 0.26;
    QPainterPath plate;
    plate.addRoundedRect(r, radius, radius);
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, c.darker(150));
    g.setColorAt(1, c.darker(240));
    p.fillPath(plate, g);
    p.setPen(QPen(c.lighter(130), std::min(size.width(), size.height()) * 0.05));
    p.setBrush(Qt::NoBrush);
    p.drawPath(plate);
    return img;
}

QImage RenderMode(QSize size, int mode) {
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    const double s = std::min(size.width(), size.height());
    const int m = std::clamp(mode, 0, 7);
    Tile(p, s, ModeColour(m));
    const QPointF c(s * 0.5, s * 0.52);
    switch (m) {
        case 0:  // Basic: a calm clock
            ClockFace(p, c, s * 0.26, -0.2);
            break;
        case 1: {  // Quick: a stopwatch with speed lines
            ClockFace(p, c + QPointF(s * 0.06, s * 0.03), s * 0.24, 0.6);
            p.setPen(QPen(Qt::white, s * 0.05, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(s * 0.56, s * 0.27), QPointF(s * 0.56, s * 0.21));
            p.drawLine(QPointF(s * 0.48, s * 0.2), QPointF(s * 0.64, s * 0.2));
            for (int i = 0; i < 3; ++i)
                p.drawLine(QPointF(s * 0.1, s * (0.45 + 0.1 * i)),
                           QPointF(s * 0.22, s * (0.45 + 0.1 * i)));
            break;
        }
        case 2: {  // Unlimited: infinity
            QPainterPath inf;
            const double a = s * 0.3;
            for (int i = 0; i <= 100; ++i) {
                // Traces a figure of eight, the lemniscate of Bernoulli. At t = 0 the point is a
                // to the right of the centre, at a quarter turn it passes through the centre, and
                // step 100 comes back to the start to close the curve.
                const double t = 2 * kPi * i / 100.0;
                const double d = 1 + std::sin(t) * std::sin(t);
                const QPointF pt(c.x() + a * std::cos(t) / d,
                                 c.y() + a * std::sin(t) * std::cos(t) / d);
                if (i == 0) {
                    inf.moveTo(pt);
                } else {
                    inf.lineTo(pt);
                }
            }
            p.setPen(QPen(Qt::white, s * 0.075, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(inf);
            break;
        }
        default: {  // Blitz and the faster modes: lightning
            // Modes 3 to 7 all land here. Mode 3 gets the full-size bolt and the others one at
            // 0.8, so modes 4 to 7 differ only in the colour of their tile.
            const QPainterPath bolt = Bolt(s, c.x(), c.y(), m == 3 ? 1.0 : 0.8);
            p.fillPath(bolt, Qt::white);
            p.setPen(QPen(QColor(255, 255, 255, 120), s * 0.02));
            p.drawPath(bolt);
            break;
        }
    }
    return img;
}

QImage RenderLevelBadge(QSize size, int level) {
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    const double s = std::min(size.width(), size.height());
    const QColor c = LevelColour(level);
    QPainterPath shield;
    // Four curves run clockwise from the top tip: right shoulder, right flank to the bottom tip,
    // then the mirrored left side. The x values on the left are 1 minus those on the right, so a
    // change to one side needs the same on the other.
    shield.moveTo(s * 0.5, s * 0.04);
    shield.cubicTo(s * 0.7, s * 0.12, s * 0.86, s * 0.12, s * 0.9, s * 0.14);
    shield.cubicTo(s * 0.92, s * 0.55, s * 0.78, s * 0.8, s * 0.5, s * 0.96);
    shield.cubicTo(s * 0.22, s * 0.8, s * 0.08, s * 0.55, s * 0.1, s * 0.14);
    shield.cubicTo(s * 0.14, s * 0.12, s * 0.3, s * 0.12, s * 0.5, s * 0.04);
    DropShadow(p, size, shield, QPointF(0, s * 0.03), 0.45, 3);
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, c.lighter(140));
    g.setColorAt(1, c.darker(170));
    p.fillPath(shield, g);
    p.setPen(QPen(level >= 9 ? QColor(255, 210, 80) : QColor(235, 240, 250), s * 0.045));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shield);
    PaintPiece(p, QRectF(s * 0.22, s * 0.14, s * 0.56, s * 0.56), 0, true, LevelPiece(level));
    // Stars mark the step within the piece's levels.
    const int stars = 1 + (std::clamp(level, 1, 12) - 1) % 3;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 90));
    for (int i = 0; i < stars; ++i) {
        // Subtracting half of stars - 1 centres the row: two stars sit 0.07 s to either side of
        // the middle, three at -0.14, 0 and +0.14.
        const QPointF sc(s * (0.5 + (i - (stars - 1) / 2.0) * 0.14), s * 0.8);
        QPolygonF star;
        // Ten points 36 degrees apart alternate between the outer and the inner radius, starting
        // straight up, which gives a five-pointed star.
        for (int k = 0; k < 10; ++k) {
            const double r = k % 2 == 0 ? s * 0.055 : s * 0.024;
            const double a = -kPi / 2 + k * kPi / 5;
            star << sc + QPointF(r * std::cos(a), r * std::sin(a));
        }
        p.drawPolygon(star);
    }
    return img;
}

QImage RenderCoin(QSize size) {
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    const double s = std::min(size.width(), size.height());
    QPainterPath coin;
    coin.addEllipse(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88));
    DropShadow(p, size, coin, QPointF(0, s * 0.04), 0.4, 3);
    QLinearGradient g(0, 0, s, s);
    g.setColorAt(0, QColor(255, 240, 150));
    g.setColorAt(0.5, QColor(250, 190, 40));
    g.setColorAt(1, QColor(200, 120, 10));
    p.fillPath(coin, g);
    p.setPen(QPen(QColor(160, 90, 0), s * 0.04));
    p.setBrush(Qt::NoBrush);
    p.drawPath(coin);
    p.setPen(QPen(QColor(255, 245, 190, 200), s * 0.03));
    p.drawEllipse(QRectF(s * 0.18, s * 0.18, s * 0.64, s * 0.64));
    // The white king of set 5 is painted last, over the inner ring. Its square starts a little
    // higher than centred, at 0.2 of the side, because PaintPiece stands pieces near the bottom of
    // their square.
    PaintPiece(p, QRectF(s * 0.25, s * 0.2, s * 0.5, s * 0.5), 5, true, 0);
    return img;
}

// White symbols for buttons; a null image for an unknown name.
QImage RenderGlyphIcon(QSize size, const QString& name) {
    // The names tested below are the single list of known symbols: Parse draws an icon at 8 by 8
    // just to see whether the result is null. A new symbol needs a branch here and an entry in
    // SamplePaths.
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    const double s = std::min(size.width(), size.height());
    p.setPen(QPen(Qt::white, s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Takes points as fractions of the side and scales them itself, so callers must not multiply
    // by s. A filled shape is also stroked with the white pen, which rounds its corners, and the
    // brush is emptied again for the next call.
    auto poly = [&](std::initializer_list<QPointF> pts, bool fill) {
        QPolygonF pg;
        for (const auto& pt : pts) pg << QPointF(pt.x() * s, pt.y() * s);
        if (fill) {
            p.setBrush(Qt::white);
            p.drawPolygon(pg);
            p.setBrush(Qt::NoBrush);
        } else {
            p.drawPolyline(pg);
        }
    };
    if (name == QLatin1String("Setting")) {
        QPainterPath gear;
        const QPointF c(s / 2, s / 2);
        // Sixteen flat segments alternate between an outer and an inner radius, which gives eight
        // teeth. Each covers 0.18 radians to either side of its angle, and the lines joining them
        // form the sloping flanks.
        for (int i = 0; i < 16; ++i) {
            const double a = i * kPi / 8;
            const double r = (i % 2 == 0) ? s * 0.42 : s * 0.32;
            const QPointF a0 = c + QPointF(r * std::cos(a - 0.18), r * std::sin(a - 0.18));
            const QPointF a1 = c + QPointF(r * std::cos(a + 0.18), r * std::sin(a + 0.18));
            if (i == 0) {
                gear.moveTo(a0);
            } else {
                gear.lineTo(a0);
            }
            gear.lineTo(a1);
        }
        gear.closeSubpath();
        gear.addEllipse(c, s * 0.13, s * 0.13);
        // With odd-even filling the small circle inside the outline is counted twice and stays
        // empty, which cuts the hub hole. The palette of the Skin icon uses the same method.
        gear.setFillRule(Qt::OddEvenFill);
        p.fillPath(gear, Qt::white);
    } else if (name == QLatin1String("Shop")) {
        QPainterPath bag;
        bag.addRoundedRect(QRectF(s * 0.16, s * 0.34, s * 0.68, s * 0.56), s * 0.08, s * 0.08);
        p.fillPath(bag, Qt::white);
        p.drawArc(QRectF(s * 0.32, s * 0.12, s * 0.36, s * 0.42), 0, 180 * 16);
    } else if (name == QLatin1String("Quest")) {
        p.drawRoundedRect(QRectF(s * 0.18, s * 0.1, s * 0.64, s * 0.8), s * 0.08, s * 0.08);
        poly({{0.3, 0.34}, {0.38, 0.42}, {0.5, 0.28}}, false);
        p.drawLine(QPointF(s * 0.56, s * 0.36), QPointF(s * 0.7, s * 0.36));
        poly({{0.3, 0.62}, {0.38, 0.7}, {0.5, 0.56}}, false);
        p.drawLine(QPointF(s * 0.56, s * 0.64), QPointF(s * 0.7, s * 0.64));
    } else if (name == QLatin1String("Skin")) {
        QPainterPath pal;
        pal.addEllipse(QRectF(s * 0.1, s * 0.14, s * 0.8, s * 0.72));
        pal.addEllipse(QRectF(s * 0.56, s * 0.52, s * 0.16, s * 0.16));
        pal.setFillRule(Qt::OddEvenFill);
        p.fillPath(pal, Qt::white);
        const std::array<QColor, 4> dots = {QColor(240, 80, 80), QColor(250, 200, 50),
                                            QColor(70, 190, 110), QColor(70, 140, 240)};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(dots[static_cast<std::size_t>(i)]);
            p.drawEllipse(QPointF(s * (0.26 + 0.12 * i), s * (0.36 + (i % 2) * 0.06)), s * 0.06,
                          s * 0.06);
        }
    } else if (name == QLatin1String("History")) {
        // The arc starts at 100 degrees and runs 290 counterclockwise, so 70 degrees of the dial
        // stay open.
        p.drawArc(QRectF(s * 0.14, s * 0.14, s * 0.72, s * 0.72), 100 * 16, 290 * 16);
        poly({{0.5, 0.3}, {0.5, 0.5}, {0.64, 0.6}}, false);
        poly({{0.1, 0.32}, {0.26, 0.3}, {0.24, 0.14}}, false);
    } else if (name == QLatin1String("Back")) {
        poly({{0.6, 0.2}, {0.3, 0.5}, {0.6, 0.8}}, false);
    } else if (name == QLatin1String("Play")) {
        poly({{0.3, 0.18}, {0.82, 0.5}, {0.3, 0.82}}, true);
    } else if (name == QLatin1String("Close")) {
        p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
        p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
    } else if (name == QLatin1String("Undo") || name == QLatin1String("Redo")) {
        if (name == QLatin1String("Redo")) {
            // Maps x to s - x, so Redo is the mirror image of Undo: the arrow tip at 0.2 s moves
            // to 0.8 s. This has to come before the shared drawing below.
            p.translate(s, 0);
            p.scale(-1, 1);
        }
        p.drawArc(QRectF(s * 0.2, s * 0.3, s * 0.6, s * 0.5), -90 * 16, 230 * 16);
        poly({{0.2, 0.22}, {0.22, 0.44}, {0.42, 0.38}}, false);
    } else if (name == QLatin1String("Flag")) {
        p.drawLine(QPointF(s * 0.24, s * 0.1), QPointF(s * 0.24, s * 0.9));
        poly({{0.26, 0.14}, {0.8, 0.26}, {0.26, 0.5}}, true);
    } else if (name == QLatin1String("Lock")) {
        p.drawArc(QRectF(s * 0.3, s * 0.12, s * 0.4, s * 0.46), 0, 180 * 16);
        p.drawLine(QPointF(s * 0.3, s * 0.35), QPointF(s * 0.3, s * 0.45));
        p.drawLine(QPointF(s * 0.7, s * 0.35), QPointF(s * 0.7, s * 0.45));
        QPainterPath body;
        body.addRoundedRect(QRectF(s * 0.2, s * 0.44, s * 0.6, s * 0.46), s * 0.08, s * 0.08);
        p.fillPath(body, Qt::white);
    } else if (name == QLatin1String("Elo")) {
        // A trophy cup.
        QPainterPath cup;
        cup.moveTo(s * 0.26, s * 0.14);
        cup.lineTo(s * 0.74, s * 0.14);
        cup.cubicTo(s * 0.74, s * 0.5, s * 0.6, s * 0.58, s * 0.5, s * 0.58);
        cup.cubicTo(s * 0.4, s * 0.58, s * 0.26, s * 0.5, s * 0.26, s * 0.14);
        p.fillPath(cup, Qt::white);
        // Half circles open towards the cup: starting at 90 degrees and running 180 gives the left
        // half of an ellipse, starting at -90 gives the right half.
        p.drawArc(QRectF(s * 0.12, s * 0.18, s * 0.2, s * 0.22), 90 * 16, 180 * 16);
        p.drawArc(QRectF(s * 0.68, s * 0.18, s * 0.2, s * 0.22), -90 * 16, 180 * 16);
        p.drawLine(QPointF(s * 0.5, s * 0.58), QPointF(s * 0.5, s * 0.78));
        p.drawLine(QPointF(s * 0.32, s * 0.84), QPointF(s * 0.68, s * 0.84));
    } else {
        // The null image is the signal that Parse reads as an unknown name, so this branch must
        // not return the blank canvas.
        return {};
    }
    return img;
}

// Same contract as RenderGlyphIcon: an unknown name gives a null image, which Parse uses to reject
// the path.
QImage RenderEffect(QSize size, const QString& name) {
    QImage img = Canvas(size);
    QPainter p(&img);
    Smooth(p);
    const double w = size.width(), h = size.height();
    const QPointF c(w / 2, h / 2);
    p.setPen(Qt::NoPen);
    if (name == QLatin1String("Light")) {
        QRadialGradient fade(c, w / 2);
        fade.setColorAt(0, QColor(255, 240, 180, 200));
        fade.setColorAt(1, QColor(255, 240, 180, 0));
        for (int i = 0; i < 12; ++i) {
            QPainterPath ray;
            // Twelve rays start 30 degrees apart and are about 13 degrees wide, so gaps remain
            // between them. They run far past the image, but the shared gradient has faded them
            // out at half the width.
            const double a0 = i * kPi / 6, a1 = a0 + kPi / 14;
            ray.moveTo(c);
            ray.lineTo(c + QPointF(w * std::cos(a0), h * std::sin(a0)));
            ray.lineTo(c + QPointF(w * std::cos(a1), h * std::sin(a1)));
            ray.closeSubpath();
            p.fillPath(ray, fade);
        }
        QRadialGradient core(c, w * 0.25);
        core.setColorAt(0, QColor(255, 255, 230, 180));
        core.setColorAt(1, QColor(255, 255, 230, 0));
        p.fillRect(img.rect(), core);
    } else if (name == QLatin1String("Star")) {
        QRadialGradient glow(c, w / 2);
        glow.setColorAt(0, QColor(255, 255, 255, 160));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(img.rect(), glow);
        QPolygonF star;
        // Eight points 45 degrees apart alternate between a long and a very short radius, which
        // makes a four-pointed star with its first tip straight up.
        for (int k = 0; k < 8; ++k) {
            const double r = k % 2 == 0 ? w * 0.48 : w * 0.08;
            const double a = -kPi / 2 + k * kPi / 4;
            star << c + QPointF(r * std::cos(a), r * std::sin(a));
        }
        p.setBrush(Qt::white);
        p.drawPolygon(star);
    } else if (name == QLatin1String("Hint")) {
        p.setBrush(QColor(20, 30, 20, 90));
        p.drawEllipse(c, w * 0.17, h * 0.17);
    } else if (name == QLatin1String("Capture")) {
        p.setPen(QPen(QColor(20, 30, 20, 90), w * 0.09));
        p.setBrush(Qt::NoBrush);
        // The ring's radius of 0.44 plus half the pen, 0.045, stays just within half of the image,
        // so the stroke isn't cut at the edges.
        p.drawEllipse(c, w * 0.44, h * 0.44);
    } else if (name == QLatin1String("Check")) {
        QRadialGradient red(c, w * 0.5);
        red.setColorAt(0, QColor(255, 30, 30, 230));
        red.setColorAt(0.55, QColor(230, 20, 20, 150));
        red.setColorAt(1, QColor(200, 0, 0, 0));
        p.fillRect(img.rect(), red);
    } else if (name == QLatin1String("LastMove")) {
        p.fillRect(img.rect(), QColor(255, 220, 60, 110));
    } else {
        return {};
    }
    return img;
}

// ---------------------------------------------------------------------------------------------
// Path dispatch

struct Parsed {
    // natural is the size used when the caller asks for none, and its ratio fills in a single
    // missing side. draw holds its parameters by value, because it runs after Parse and its local
    // strings are gone.
    QSize natural;
    std::function<QImage(QSize)> draw;
};

// Skin names of the catalogue, in catalogue order: the position is the design drawn.
const QStringList& SkinNames(const QString& family) {
    // These lists are static because the function hands out references to them; even the empty
    // list for an unknown family has to outlive the call. Their order must match the style tables.
    // Bronze and steel, the eighth piece style, has no name here and is reached by number or by
    // hash.
    static const QStringList backgrounds = {
        QStringLiteral("img_BG_Classic"), QStringLiteral("img_BG_Forest"),
        QStringLiteral("img_BG_Ocean"),   QStringLiteral("img_BG_Sunset"),
        QStringLiteral("img_BG_Marble"),  QStringLiteral("img_BG_Night"),
        QStringLiteral("img_BG_Royal")};
    static const QStringList boards = {
        QStringLiteral("img_BoardB1"),  QStringLiteral("img_BoardB2"),
        QStringLiteral("img_BoardA2"),  QStringLiteral("img_BoardS2"),
        QStringLiteral("img_BoardSS2"), QStringLiteral("img_BoardSSS2"),
        QStringLiteral("img_BoardSR1"), QStringLiteral("img_BoardSR2")};
    static const QStringList pieces = {
        QStringLiteral("img_Chess_Classic"),  QStringLiteral("img_Chess_Ivory"),
        QStringLiteral("img_Chess_Emerald"),  QStringLiteral("img_Chess_Ruby"),
        QStringLiteral("img_Chess_Obsidian"), QStringLiteral("img_Chess_Gold"),
        QStringLiteral("img_Chess_Neon")};
    static const QStringList none;
    if (family == QLatin1String("BG")) return backgrounds;
    if (family == QLatin1String("Board")) return boards;
    if (family == QLatin1String("Chess")) return pieces;
    return none;
}

// Design number of a skin segment: a number, a catalogue name, or (for names the catalogue does
// not know yet) a stable hash of the name, so a new skin still gets a picture of its own.
int SkinDesign(const QString& family, const QString& segment) {
    bool ok = false;
    const int v = segment.toInt(&ok);
    // Numbers are taken as they are, with no upper limit, since the painters wrap them. A negative
    // number falls through and is hashed like a name.
    if (ok && v >= 0) return v;
    const int known = static_cast<int>(SkinNames(family).indexOf(segment));
    if (known >= 0) return known;
    std::uint32_t h = 2166136261u;  // FNV-1a
    // Unsigned arithmetic wraps at 32 bits, as this hash expects. It is written out because qHash
    // may be seeded differently in each process, which would change a skin's look from run to run.
    for (QChar ch : segment) h = (h ^ ch.unicode()) * 16777619u;
    // The result lies between 0 and 1023, so it is never negative as an int. Names whose numbers
    // wrap to the same style share its colours, while boards and backgrounds still vary through
    // their random seed.
    return static_cast<int>(h % 1024u);
}

// Accepts only numbers from 0 up. On failure the target keeps its old value, and upper limits are
// left to the caller.
bool ParseNumber(const QString& segment, int* out) {
    bool ok = false;
    const int v = segment.toInt(&ok);
    if (!ok || v < 0) return false;
    *out = v;
    return true;
}

std::optional<Parsed> Parse(const QString& rawPath) {
    QString path = rawPath;
    // Tolerate a leading slash, a file extension and the "Resources/" prefix of the asset folder.
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    // The slashes have to go first, or the prefix would not be found at the start. In full,
    // "/Resources/Icon/Gold.png" becomes "Icon/Gold".
    if (path.startsWith(QLatin1String("Resources/"))) path.remove(0, 10);
    if (path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)) path.chop(4);
    // Empty parts are dropped, so doubled or trailing slashes don't matter and each segment has at
    // least one character.
    const QStringList seg = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (seg.size() < 2) return std::nullopt;

    int n = 0;
    if (seg[0] == QLatin1String("Skin")) {
        const QString& kind = seg[1];
        // The number after "Chess" picks the set. With nothing after it the set's thumbnail is
        // drawn; with a fourth segment such as "WKnight", a single piece: the first letter is the
        // colour and the rest the piece name.
        if (kind == QLatin1String("Chess") && seg.size() >= 3 && ParseNumber(seg[2], &n)) {
            if (seg.size() == 3)
                return Parsed{{256, 256}, [n](QSize s) { return RenderPieceSetThumb(s, n); }};
            if (seg.size() != 4 || seg[3].isEmpty()) return std::nullopt;
            const QChar colour = seg[3].front();
            if (colour != QLatin1Char('W') && colour != QLatin1Char('B')) return std::nullopt;
            const QString type = seg[3].mid(1);
            // A bare colour letter falls back to the pawn rather than showing nothing.
            const int pieceKind = type.isEmpty() ? 5 : PieceKind(type);
            if (pieceKind < 0) return std::nullopt;
            const bool white = colour == QLatin1Char('W');
            return Parsed{{128, 128}, [n, white, pieceKind](QSize s) {
                              return RenderPiece(s, n, white, pieceKind);
                          }};
        }
        // All remaining skin kinds have exactly three segments, the last being a number or a skin
        // name that SkinDesign resolves.
        if (seg.size() != 3) return std::nullopt;
        const QString& name = seg[2];
        if (kind == QLatin1String("Background")) {
            n = SkinDesign(QStringLiteral("BG"), name);
            return Parsed{{180, 320}, [n](QSize s) { return RenderBackgroundThumb(s, n); }};
        }
        if (kind == QLatin1String("BackgroundGameplay")) {
            // Uses the same lookup as the thumbnail above, so the card and the full-screen picture
            // of one skin always show the same design.
            n = SkinDesign(QStringLiteral("BG"), name);
            return Parsed{{540, 960}, [n](QSize s) { return RenderBackground(s, n); }};
        }
        if (kind == QLatin1String("BoardGameplay")) {
            n = SkinDesign(QStringLiteral("Board"), name);
            return Parsed{{512, 512}, [n](QSize s) { return RenderBoard(s, n); }};
        }
        if (kind == QLatin1String("Board") || kind == QLatin1String("BoardPreview")) {
            n = SkinDesign(QStringLiteral("Board"), name);
            return Parsed{{512, 512}, [n](QSize s) { return RenderBoardFrame(s, n); }};
        }
        if (kind == QLatin1String("ChessShop") || kind == QLatin1String("ChessPreview")) {
            n = SkinDesign(QStringLiteral("Chess"), name);
            return Parsed{{256, 256}, [n](QSize s) { return RenderPieceSetThumb(s, n); }};
        }
        return std::nullopt;
    }
    if (seg[0] == QLatin1String("Avatar")) {
        if (seg.size() == 2 && seg[1] == QLatin1String("Player"))
            return Parsed{{256, 256}, [](QSize s) { return RenderPlayerAvatar(s); }};
        // The range check belongs here and not just in the painter: LevelColour and LevelPiece
        // clamp, but the other level tests in RenderComAvatar use the number as given. Level 0 and
        // 13 are reported as unknown.
        if (seg.size() == 3 && seg[1] == QLatin1String("Com") && ParseNumber(seg[2], &n) &&
            n >= 1 && n <= 12)
            return Parsed{{256, 256}, [n](QSize s) { return RenderComAvatar(s, n); }};
        return std::nullopt;
    }
    if (seg[0] == QLatin1String("Icon")) {
        if (seg.size() == 3 && seg[1] == QLatin1String("Rarity") && ParseNumber(seg[2], &n) &&
            n <= 5)
            return Parsed{{96, 96}, [n](QSize s) { return RenderRarity(s, n); }};
        if (seg.size() == 3 && seg[1] == QLatin1String("Mode") && ParseNumber(seg[2], &n) && n <= 7)
            return Parsed{{128, 128}, [n](QSize s) { return RenderMode(s, n); }};
        if (seg.size() == 3 && seg[1] == QLatin1String("ModeButton") && ParseNumber(seg[2], &n) &&
            n <= 7)
            return Parsed{{128, 128}, [n](QSize s) { return RenderModeButton(s, n); }};
        if (seg.size() == 3 && seg[1] == QLatin1String("Level") && ParseNumber(seg[2], &n) &&
            n >= 1 && n <= 12)
            return Parsed{{128, 128}, [n](QSize s) { return RenderLevelBadge(s, n); }};
        // Gold is a coin and not one of the white symbols, so it is caught before the general case
        // below, where RenderGlyphIcon would not know it.
        if (seg.size() == 2 && seg[1] == QLatin1String("Gold"))
            return Parsed{{96, 96}, [](QSize s) { return RenderCoin(s); }};
        if (seg.size() == 2) {
            const QString name = seg[1];
            // A trial drawing at 8 by 8 checks the name, so the known symbols need no second list
            // here. It costs a small picture with each parse of such a path.
            if (RenderGlyphIcon(QSize(8, 8), name).isNull()) return std::nullopt;
            return Parsed{{96, 96}, [name](QSize s) { return RenderGlyphIcon(s, name); }};
        }
        return std::nullopt;
    }
    if (seg[0] == QLatin1String("Effect") && seg.size() == 2) {
        const QString name = seg[1];
        if (RenderEffect(QSize(8, 8), name).isNull()) return std::nullopt;
        // The light burst is the one effect with a larger default size; the others share 128 by
        // 128.
        const QSize natural = name == QLatin1String("Light") ? QSize(512, 512) : QSize(128, 128);
        return Parsed{natural, [name](QSize s) { return RenderEffect(s, name); }};
    }
    return std::nullopt;
}

}  // namespace

// Parses the path without drawing the picture at full size. An unknown path gives an invalid
// QSize, which callers can tell from a real size with isValid.
QSize NaturalSize(const QString& path) {
    const auto parsed = Parse(path);
    return parsed ? parsed->natural : QSize();
}

// An unknown path gives a null image. A side of zero or less means "not given": with both missing
// the natural size is used, and with both given they are taken as they are, even if the ratio
// differs.
QImage Render(const QString& path, QSize size) {
    const auto parsed = Parse(path);
    if (!parsed) return {};
    QSize target = size;
    if (target.width() <= 0 && target.height() <= 0) target = parsed->natural;
    // Keep the aspect ratio when only one side is asked for.
    if (target.width() <= 0)
        target.setWidth(target.height() * parsed->natural.width() / parsed->natural.height());
    // Multiplying before dividing keeps the integer result accurate: a background thumbnail of 180
    // by 320 asked for at width 90 gets 90 * 320 / 180 = 160. By now the width is known to be
    // positive.
    if (target.height() <= 0)
        target.setHeight(target.width() * parsed->natural.height() / parsed->natural.width());
    // Each side is limited on its own to 1 to 4096 pixels, so a very long side can change the
    // ratio. The lower limit catches a derived side that was rounded down to 0, which would give
    // an empty canvas.
    target = target.boundedTo(QSize(4096, 4096)).expandedTo(QSize(1, 1));
    return parsed->draw(target);
}

// Lists paths that Parse accepts, built from the same name lists and ranges. Each path can be
// passed to Render or NaturalSize as it is.
QStringList SamplePaths() {
    QStringList paths;
    static const char* pieces[] = {"Pawn", "Bishop", "Knight", "Rook", "Queen", "King"};
    // Goes by number rather than by name, so it also covers a set that has no catalogue name. Each
    // set gives twelve pieces and one thumbnail.
    for (int set = 0; set < kPieceSetDesigns; ++set) {
        for (const char* c : {"W", "B"})
            for (const char* piece : pieces)
                paths << QStringLiteral("Skin/Chess/%1/%2%3")
                             .arg(set)
                             .arg(QLatin1String(c), QLatin1String(piece));
        paths << QStringLiteral("Skin/Chess/%1").arg(set);
    }
    for (const QString& name : SkinNames(QStringLiteral("Board")))
        paths << QStringLiteral("Skin/Board/") + name
              << QStringLiteral("Skin/BoardGameplay/") + name
              << QStringLiteral("Skin/BoardPreview/") + name;
    for (const QString& name : SkinNames(QStringLiteral("BG")))
        paths << QStringLiteral("Skin/Background/") + name
              << QStringLiteral("Skin/BackgroundGameplay/") + name;
    for (const QString& name : SkinNames(QStringLiteral("Chess")))
        paths << QStringLiteral("Skin/ChessShop/") + name
              << QStringLiteral("Skin/ChessPreview/") + name;
    // The ranges in these loops repeat the limits checked in Parse: levels 1 to 12, rarities 0 to
    // 5 and modes 0 to 7. A wider range there has to be followed here.
    for (int l = 1; l <= 12; ++l)
        paths << QStringLiteral("Avatar/Com/%1").arg(l) << QStringLiteral("Icon/Level/%1").arg(l);
    paths << QStringLiteral("Avatar/Player");
    for (int r = 0; r <= 5; ++r) paths << QStringLiteral("Icon/Rarity/%1").arg(r);
    for (int m = 0; m <= 7; ++m)
        paths << QStringLiteral("Icon/Mode/%1").arg(m) << QStringLiteral("Icon/ModeButton/%1").arg(m);
    // These names, like the effects below, are kept by hand in step with the branches of
    // RenderGlyphIcon and RenderEffect. Gold is the exception, as Parse sends it to RenderCoin.
    for (const char* icon : {"Gold", "Elo", "Quest", "Shop", "Skin", "Setting", "History", "Back",
                             "Undo", "Redo", "Flag", "Play", "Close", "Lock"})
        paths << QStringLiteral("Icon/") + QLatin1String(icon);
    for (const char* fx : {"Light", "Star", "Hint", "Capture", "Check", "LastMove"})
        paths << QStringLiteral("Effect/") + QLatin1String(fx);
    return paths;
}

}  // namespace Art
