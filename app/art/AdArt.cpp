/*
 * Paints the house adverts in code, from a table of texts, colours and picture paths. RenderAd
 * parses a path such as "Ads/Card/2", picks the creative and hands it to Banner or Card, which
 * share the canvas, background and text helpers and fetch their pictures through Render. Layout is
 * in fractions of the image size, so the same code serves any resolution: the banner scales mostly
 * by its height, the card's pictures and text by its width.
 */
#include "art/AdArt.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>

#include "art/ArtPainter.h"

namespace Art {
namespace {

// The texts and picture paths are read as Latin-1, so other characters would come out wrong. The
// banner uses only the first picture.
struct Creative {
    const char* headline;
    const char* line;
    QColor top, bottom;
    const char* picture;   // an existing picture shown on the advert
    const char* picture2;  // a second one, or null
};

// The position in this table is the N of the advert path, so reordering entries changes which
// advert a path shows. RenderAd wraps N by a literal 4, which must match the size here.
const std::array<Creative, 4> kCreatives = {{
    {"BLITZ MODE", "Five minutes. Every move counts.", QColor(214, 72, 60), QColor(92, 20, 30),
     "Icon/Mode/3", "Skin/Chess/2/WKnight"},
    {"BEAT THE KING", "Twelve computer levels, one crown.", QColor(64, 94, 190),
     QColor(24, 26, 74), "Icon/Level/12", "Skin/Chess/0/BKing"},
    {"NEW PIECE SETS", "Fresh skins are waiting in the shop.", QColor(150, 76, 196),
     QColor(48, 20, 82), "Skin/ChessPreview/4", "Skin/BoardPreview/5"},
    {"DAILY QUESTS", "Win games, claim gold.", QColor(56, 160, 96), QColor(14, 60, 40),
     "Icon/Quest", "Icon/Gold"},
}};

QImage Canvas(QSize size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the banner's rounded corners leave some of them
    // unpainted.
    img.fill(Qt::transparent);
    return img;
}

void Background(QPainter& p, const QRectF& r, const Creative& c, double radius) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, c.top);
    g.setColorAt(1, c.bottom);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, g);
    // The outline is 2% of the height but at least one pixel, so it stays visible on small strips.
    p.setPen(QPen(QColor(255, 255, 255, 120), std::max(1.0, r.height() * 0.02)));
    p.drawPath(path);
}

void Text(QPainter& p, const QRectF& r, const QString& text, double pixels, bool bold, int flags) {
    QFont f(QStringLiteral("DejaVu Sans"));
    // Qt needs a positive pixel size, so very small adverts still get 6-pixel text.
    f.setPixelSize(std::max(6, static_cast<int>(pixels)));
    f.setBold(bold);
    p.setFont(f);
    // A dark copy is drawn first, 6% of the text size lower, to keep white text readable on light
    // colours.
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(r.translated(0, pixels * 0.06), flags, text);
    p.setPen(Qt::white);
    p.drawText(r, flags, text);
}

QImage Banner(QSize size, const Creative& c) {
    QImage img = Canvas(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double w = size.width(), h = size.height();
    // The one-pixel inset leaves room for the outer half of the outline, which is centred on the
    // path.
    Background(p, QRectF(1, 1, w - 2, h - 2), c, h * 0.18);
    const int side = static_cast<int>(h * 0.8);
    p.drawImage(QPointF(h * 0.1, h * 0.1), Render(QString::fromLatin1(c.picture), QSize(side, side)));
    // At 640 x 100 the picture ends at x 90, the text runs from 105 to 505 and the pill starts at
    // 510. Changing one of these fractions means checking the others.
    Text(p, QRectF(h * 1.05, h * 0.08, w - h * 2.4, h * 0.5), QString::fromLatin1(c.headline),
         h * 0.34, true, Qt::AlignLeft | Qt::AlignVCenter);
    Text(p, QRectF(h * 1.05, h * 0.52, w - h * 2.4, h * 0.4), QString::fromLatin1(c.line),
         h * 0.2, false, Qt::AlignLeft | Qt::AlignVCenter);
    // "Play" pill on the right and the advert mark.
    QRectF pill(w - h * 1.3, h * 0.26, h * 1.1, h * 0.48);
    QPainterPath pp;
    pp.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    p.fillPath(pp, QColor(255, 200, 60));
    p.setPen(QColor(80, 40, 0));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(static_cast<int>(h * 0.24));
    f.setBold(true);
    p.setFont(f);
    p.drawText(pill, Qt::AlignCenter, QStringLiteral("PLAY"));
    Text(p, QRectF(w - h * 0.5, 0, h * 0.45, h * 0.22), QStringLiteral("AD"), h * 0.14, true,
         Qt::AlignRight | Qt::AlignTop);
    return img;
}

QImage Card(QSize size, const Creative& c) {
    QImage img = Canvas(size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double w = size.width(), h = size.height();
    Background(p, QRectF(0, 0, w, h), c, 0);
    // Soft rays behind the pictures.
    p.setOpacity(0.35);
    const int ray = static_cast<int>(w * 1.1);
    // The square is wider than the card, so its sides are clipped: at 540 wide it is about 594 and
    // starts near x -27. It shares its centre, 36% down, with the main picture.
    p.drawImage(QPointF((w - ray) / 2, h * 0.36 - ray / 2.0),
                Render(QStringLiteral("Effect/Light"), QSize(ray, ray)));
    p.setOpacity(1);
    const int big = static_cast<int>(w * 0.55);
    p.drawImage(QPointF((w - big) / 2, h * 0.36 - big / 2.0),
                Render(QString::fromLatin1(c.picture), QSize(big, big)));
    if (c.picture2) {
        const int small = static_cast<int>(w * 0.3);
        // Drawn after the main picture, so it overlaps that picture's lower right.
        p.drawImage(QPointF(w * 0.64, h * 0.46), Render(QString::fromLatin1(c.picture2), QSize(small, small)));
    }
    // The headline ends at 72% of the height, exactly where the wrapped line below it begins.
    Text(p, QRectF(0, h * 0.62, w, h * 0.1), QString::fromLatin1(c.headline), w * 0.1, true,
         Qt::AlignHCenter | Qt::AlignVCenter);
    Text(p, QRectF(w * 0.08, h * 0.72, w * 0.84, h * 0.08), QString::fromLatin1(c.line), w * 0.05,
         false, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap);
    Text(p, QRectF(w * 0.04, h * 0.015, w * 0.3, h * 0.04), QStringLiteral("AD"), w * 0.035, true,
         Qt::AlignLeft | Qt::AlignVCenter);
    return img;
}

}  // namespace

QImage RenderAd(const QString& path, QSize size) {
    const QStringList parts = path.split(QLatin1Char('/'));
    // A path without exactly three parts, another prefix or a non-numeric N gives a null image, as
    // does an unknown kind below.
    if (parts.size() != 3 || parts[0] != QLatin1String("Ads")) return {};
    bool ok = false;
    const int n = parts[2].toInt(&ok);
    if (!ok) return {};
    // The remainder of a negative number is negative in C++, so 4 is added before the second one:
    // -1 gives 3, and 6 gives 2.
    const Creative& c = kCreatives[static_cast<std::size_t>(((n % 4) + 4) % 4)];
    if (parts[1] == QLatin1String("Banner"))
        return Banner(size.isEmpty() ? QSize(640, 100) : size, c);
    // A size with a zero or negative side counts as empty, the default argument included, and
    // selects the natural size.
    if (parts[1] == QLatin1String("Card")) return Card(size.isEmpty() ? QSize(540, 960) : size, c);
    return {};
}

}  // namespace Art
