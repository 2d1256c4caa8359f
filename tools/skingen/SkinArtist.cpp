/*
 * Renders each skin picture into its own QImage. Every public method fills a fixed-size RGB32
 * canvas with the palette colour the picture will sit on, then paints antialiased shapes over it
 * with QPainter. Button colours come from a per-family table of top, bottom and border colours.
 * Header buttons and icons first paint a plate or badge, then pass the foreground to drawGlyph or
 * drawIconMark. The only state shared between calls is the read-only palette_. The shape helpers
 * depend only on their arguments.
 */
#include "SkinArtist.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <cmath>

namespace zt::skingen {
namespace {

// Picture sizes in pixels. Each canvas is made at exactly its size, and the drawing coordinates
// below are fixed numbers that assume these sizes.
constexpr int ButtonWidth = 200;
constexpr int ButtonHeight = 25;
constexpr int HeaderButtonSize = 32;
constexpr int LogoWidth = 176;
constexpr int LogoHeight = 33;
constexpr int IconSize = 105;

struct ButtonColours {
    QColor top, bottom, border;
};

// Each family has a released and a pressed triple. The pressed gradient reverses the released one,
// darker at the top and lighter at the bottom, and its border is darker.
ButtonColours buttonColours(SkinArtist::ButtonFamily family, bool pressed)
{
    using F = SkinArtist::ButtonFamily;
    switch (family) {
    case F::Ok:
        return pressed ? ButtonColours{{0xBF, 0xD6, 0xF1}, {0xD8, 0xE7, 0xF8}, {0x3F, 0x77, 0xB8}}
                       : ButtonColours{{0xEC, 0xF4, 0xFD}, {0xCC, 0xDF, 0xF6}, {0x5E, 0x93, 0xCF}};
    case F::Other:
        return pressed ? ButtonColours{{0xD8, 0xDE, 0xE6}, {0xEC, 0xEF, 0xF3}, {0x87, 0x94, 0xA5}}
                       : ButtonColours{{0xFD, 0xFE, 0xFE}, {0xE3, 0xE8, 0xEE}, {0xA6, 0xB1, 0xBF}};
    case F::Cancel:
        return pressed ? ButtonColours{{0xEA, 0xD4, 0xD1}, {0xF6, 0xEB, 0xE9}, {0xAE, 0x7D, 0x77}}
                       : ButtonColours{{0xFE, 0xF9, 0xF8}, {0xF1, 0xE2, 0xE0}, {0xC7, 0x9F, 0x9A}};
    }
    // Reached only for a value outside the three enumerators. The default-constructed QColors are
    // invalid.
    return {};
}

// Hinting is turned off so glyph outlines are not snapped to the pixel grid by platform settings.
QFont dejaVu(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QImage canvas(int width, int height, const QColor& background)
{
    // Format_RGB32 has no alpha, so antialiased edges blend into the fill colour instead of into
    // transparency.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    return image;
}

// A soft shadow under a shape: a few widening translucent copies.
void drawShadow(QPainter& painter, const QPainterPath& shape)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    // Four copies, each with alpha 10, are offset down by 1.5 + step × 0.6, that is 3.9, 3.3, 2.7
    // and 2.1 pixels. All four overlap just below the shape's edge, so the shadow is darkest there
    // and fades over about 1.8 pixels.
    for (int step = 4; step >= 1; --step) {
        painter.setBrush(QColor(0x1F, 0x2A, 0x37, 10));
        painter.drawPath(shape.translated(0, 1.5 + step * 0.6));
    }
    painter.restore();
}

QPainterPath octagon(const QRectF& area)
{
    // cut is the corner cut of a regular octagon. The side is s = w / (1 + √2), and the cut is (w
    // − s) / 2. For the 88-pixel badge, s ≈ 36.45 and cut ≈ 25.78. Only the width is used, so a
    // non-square area gives an irregular octagon.
    const double cut = area.width() * (1 - 1 / (1 + std::sqrt(2.0))) / 2;
    QPolygonF points;
    points << QPointF(area.left() + cut, area.top()) << QPointF(area.right() - cut, area.top())
           << QPointF(area.right(), area.top() + cut) << QPointF(area.right(), area.bottom() - cut)
           << QPointF(area.right() - cut, area.bottom()) << QPointF(area.left() + cut, area.bottom())
           << QPointF(area.left(), area.bottom() - cut) << QPointF(area.left(), area.top() + cut);
    QPainterPath path;
    path.addPolygon(points);
    path.closeSubpath();
    return path;
}

QPainterPath roundedTriangle(const QRectF& area, double radius)
{
    // The apex is at the top centre and the base corners are at the bottom. Each corner is
    // replaced by a quadratic curve that runs from radius pixels back along the incoming edge to
    // radius pixels along the outgoing edge, with the corner itself as control point.
    const QPointF top(area.center().x(), area.top());
    const QPointF right(area.right(), area.bottom());
    const QPointF left(area.left(), area.bottom());
    const QPointF corners[3] = {top, right, left};
    QPainterPath path;
    for (int i = 0; i < 3; ++i) {
        const QPointF corner = corners[i];
        const QPointF before = corners[(i + 2) % 3];
        const QPointF after = corners[(i + 1) % 3];
        auto towards = [&](const QPointF& to) {
            const QPointF d = to - corner;
            // Moves radius pixels from the corner towards the given neighbour. Both ends of an
            // edge take radius from it, so radius must stay below half the shortest edge or the
            // curves cross.
            const double length = std::hypot(d.x(), d.y());
            return corner + d * (radius / length);
        };
        const QPointF in = towards(before);
        const QPointF out = towards(after);
        // The first corner starts the path. Each later corner draws the straight edge from the
        // previous out point, and closeSubpath draws the last edge back to the apex's in point.
        if (i == 0)
            path.moveTo(in);
        else
            path.lineTo(in);
        path.quadTo(corner, out);
    }
    path.closeSubpath();
    return path;
}

}  // namespace

QImage SkinArtist::button(ButtonFamily family, bool pressed) const
{
    const ButtonColours colours = buttonColours(family, pressed);
    // The corners show the form colour the button stands on.
    QImage image = canvas(ButtonWidth, ButtonHeight, palette_.formBackground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rectangle is inset by half a pixel so the 1-pixel border lies on pixel centres and
    // covers 0..200 exactly instead of being clipped at the canvas edge.
    const QRectF body(0.5, 0.5, ButtonWidth - 1, ButtonHeight - 1);
    QLinearGradient fill(0, 0, 0, ButtonHeight);
    fill.setColorAt(0, colours.top);
    fill.setColorAt(1, colours.bottom);
    painter.setPen(QPen(colours.border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(body, 4, 4);
    painter.setBrush(Qt::NoBrush);
    // Both states draw the same line at y = 1.5, just under the top border and 4 pixels in from
    // each side to stay clear of the 4-pixel rounded corners. Only its colour differs.
    if (pressed) {
        // An inner shadow along the top edge: the button sits lower.
        painter.setPen(QPen(QColor(0, 0, 0, 28), 1));
        painter.drawLine(QPointF(4, 1.5), QPointF(ButtonWidth - 4, 1.5));
    } else {
        // A light inner edge along the top: the button stands out.
        painter.setPen(QPen(QColor(255, 255, 255, 170), 1));
        painter.drawLine(QPointF(4, 1.5), QPointF(ButtonWidth - 4, 1.5));
    }
    return image;
}

// Coordinates are for the 32 × 32 header button, with the glyphs within about the 10..22 pixel
// square. The glyph's pen is left set on the painter.
void SkinArtist::drawGlyph(QPainter& painter, HeaderGlyph glyph, const QColor& colour) const
{
    QPen pen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case HeaderGlyph::Close:
        painter.drawLine(QPointF(11, 11), QPointF(21, 21));
        painter.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    case HeaderGlyph::Maximize:
        painter.drawRect(QRectF(11, 11, 10, 10));
        // A thicker, flat-capped line over the square's top edge gives it a title bar. At width
        // 2.4, centred on y 11.6, it covers y 10.4 to 12.8.
        painter.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(11, 11.6), QPointF(21, 11.6));
        break;
    case HeaderGlyph::Restore:
        // The front square spans x 10..18.5 and y 13.5..22. The polyline draws only the visible
        // top and right edges of the back square, from the front square's top edge at x 13.5 round
        // to its right edge at y 18.5.
        painter.drawRect(QRectF(10, 13.5, 8.5, 8.5));
        painter.drawPolyline(QPolygonF() << QPointF(13.5, 13.5) << QPointF(13.5, 10) << QPointF(22, 10)
                                         << QPointF(22, 18.5) << QPointF(18.5, 18.5));
        break;
    case HeaderGlyph::Minimize:
        painter.drawLine(QPointF(11, 20.5), QPointF(21, 20.5));
        break;
    }
}

QImage SkinArtist::headerButton(HeaderGlyph glyph, bool pressed) const
{
    QImage image = canvas(HeaderButtonSize, HeaderButtonSize, palette_.header);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor glyphColour = palette_.headerGlyph;
    if (pressed) {
        // Close has its own pressed plate colour, and every pressed glyph is drawn in white. The
        // plate spans 2..30, leaving a 2-pixel header margin.
        const QColor plate = glyph == HeaderGlyph::Close ? palette_.closePressed : palette_.headerPressed;
        painter.setPen(Qt::NoPen);
        painter.setBrush(plate);
        painter.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
        glyphColour = Qt::white;
    }
    drawGlyph(painter, glyph, glyphColour);
    return image;
}

QImage SkinArtist::logo() const
{
    QImage image = canvas(LogoWidth, LogoHeight, palette_.header);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Emblem: a rounded tile with an open book.
    const QRectF tile(6, 5.5, 22, 22);
    QLinearGradient tileFill(tile.topLeft(), tile.bottomRight());
    tileFill.setColorAt(0, QColor(0x5A, 0xA9, 0xE6));
    tileFill.setColorAt(1, palette_.accent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tileFill);
    painter.drawRoundedRect(tile, 5, 5);
    // Two pages curving up from the spine, with a few lines of text on each.
    QPainterPath leftPage;
    leftPage.moveTo(16.3, 12.2);
    leftPage.cubicTo(14.3, 10.9, 11.6, 10.7, 9.4, 11.5);
    leftPage.lineTo(9.4, 22.0);
    leftPage.cubicTo(11.6, 21.2, 14.3, 21.4, 16.3, 22.7);
    leftPage.closeSubpath();
    // x → 34 − x mirrors about x = 17, the tile's centre (6 + 22 / 2), so the right page is the
    // left page reflected across the spine.
    QTransform mirror;
    mirror.translate(34.0, 0);
    mirror.scale(-1, 1);
    painter.setBrush(QColor(0xFF, 0xFF, 0xFF));
    painter.drawPath(leftPage);
    painter.drawPath(mirror.map(leftPage));
    painter.setPen(QPen(QColor(0x4F, 0x8F, 0xD0), 0.9, Qt::SolidLine, Qt::RoundCap));
    // Each pair is mirrored like the pages (34 − 11 = 23, 34 − 14.8 = 19.2). The outer ends sit
    // 0.6 higher, following the pages' upward curve.
    for (double y : {14.6, 17.0, 19.4}) {
        painter.drawLine(QPointF(11.0, y - 0.4), QPointF(14.8, y + 0.2));
        painter.drawLine(QPointF(19.2, y + 0.2), QPointF(23.0, y - 0.4));
    }

    // Name and edition.
    painter.setPen(QColor(0xF4, 0xF7, 0xFA));
    painter.setFont(dejaVu(15, true));
    const QString name = QStringLiteral("Зарвел-ИК");
    painter.drawText(QPointF(36, 22), name);
    // The name is measured while its own font is still set. The edition label then starts 5 pixels
    // after the name's advance.
    const double nameWidth = painter.fontMetrics().horizontalAdvance(name);
    painter.setPen(QColor(0x8F, 0xB8, 0xE3));
    painter.setFont(dejaVu(9, true));
    painter.drawText(QPointF(36 + nameWidth + 5, 22), QStringLiteral("BETA"));
    return image;
}

void SkinArtist::drawIconMark(QPainter& painter, Icon icon, const QRectF& area) const
{
    // From icon(), the area is always 88 wide, so unit is 1 and the numbers below are pixels from
    // the badge centre.
    const QPointF c = area.center();
    const double unit = area.width() / 88.0;  // marks are designed on an 88-pixel badge
    painter.setBrush(Qt::NoBrush);
    QPen white(Qt::white, 9 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (icon) {
    case Icon::Error:
        painter.setPen(white);
        painter.drawLine(c + QPointF(-15, -15) * unit, c + QPointF(15, 15) * unit);
        painter.drawLine(c + QPointF(15, -15) * unit, c + QPointF(-15, 15) * unit);
        break;
    case Icon::Danger:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(c.x() - 24 * unit, c.y() - 6 * unit, 48 * unit, 12 * unit), 4 * unit,
                                4 * unit);
        break;
    case Icon::Warning: {
        const QColor ink(0x3A, 0x2A, 0x05);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        // The exclamation mark is built on a base 8 below the centre. The bar narrows from 11 wide
        // at base − 28 to 6 wide at base + 6, and the dot of radius 5 is centred at base + 17.
        // With the 6-pixel shift in icon(), the base lies 14 below the badge centre, lower in the
        // triangle where it is wider.
        const QPointF base = c + QPointF(0, 8 * unit);
        QPainterPath bar;
        bar.moveTo(base + QPointF(-5.5, -28) * unit);
        bar.lineTo(base + QPointF(5.5, -28) * unit);
        bar.lineTo(base + QPointF(3, 6) * unit);
        bar.lineTo(base + QPointF(-3, 6) * unit);
        bar.closeSubpath();
        painter.drawPath(bar);
        painter.drawEllipse(base + QPointF(0, 17) * unit, 5 * unit, 5 * unit);
        break;
    }
    case Icon::Question: {
        painter.setPen(Qt::white);
        QFont font = QFont(QStringLiteral("DejaVu Sans"));
        // The size is 56 × unit, rounded to whole pixels. The "?" is centred in the whole area and
        // nudged 1 unit down.
        font.setPixelSize(static_cast<int>(std::lround(56 * unit)));
        font.setBold(true);
        font.setHintingPreference(QFont::PreferNoHinting);
        painter.setFont(font);
        painter.drawText(area.translated(0, 1 * unit), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Icon::Info:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(c + QPointF(0, -19) * unit, 6 * unit, 6 * unit);
        // The dot spans y −25..−13 and the stem spans −8..24, leaving a 5-pixel gap between them.
        painter.drawRoundedRect(QRectF(c.x() - 5.5 * unit, c.y() - 8 * unit, 11 * unit, 32 * unit), 4 * unit,
                                4 * unit);
        break;
    case Icon::Success: {
        painter.setPen(white);
        QPainterPath tick;
        tick.moveTo(c + QPointF(-18, 1) * unit);
        tick.lineTo(c + QPointF(-5, 14) * unit);
        tick.lineTo(c + QPointF(19, -12) * unit);
        painter.drawPath(tick);
        break;
    }
    }
}

QImage SkinArtist::icon(Icon icon) const
{
    QImage image = canvas(IconSize, IconSize, palette_.dialogBackground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The 88-pixel badge spans x 8.5..96.5, centred on the 105-pixel canvas, and y 7..95. This
    // leaves room below it for the shadow's drop of up to 3.9 pixels.
    const QRectF badge(8.5, 7, 88, 88);
    QPainterPath shape;
    QColor light, dark;
    switch (icon) {
    case Icon::Error:
        shape.addEllipse(badge);
        light = QColor(0xE8, 0x5F, 0x5A);
        dark = QColor(0xC2, 0x37, 0x32);
        break;
    case Icon::Danger:
        shape = octagon(badge);
        light = QColor(0xD9, 0x4E, 0x3B);
        dark = QColor(0xA8, 0x2C, 0x21);
        break;
    case Icon::Warning:
        // The area is widened by 3 on each side and raised 2 at the bottom, to x 5.5..99.5 and y
        // 7..93, so the apex stays at (52.5, 7). Each edge is about 86 pixels or longer, well over
        // twice the 12-pixel radius.
        shape = roundedTriangle(badge.adjusted(-3, 0, 3, -2), 12);
        light = QColor(0xF7, 0xC7, 0x4E);
        dark = QColor(0xE6, 0x9E, 0x14);
        break;
    case Icon::Question:
        shape.addEllipse(badge);
        light = QColor(0x4A, 0x8B, 0xD6);
        dark = QColor(0x26, 0x5D, 0xA3);
        break;
    case Icon::Info:
        shape.addEllipse(badge);
        light = QColor(0x5C, 0xB0, 0xEC);
        dark = QColor(0x2E, 0x84, 0xCC);
        break;
    case Icon::Success:
        shape.addEllipse(badge);
        light = QColor(0x4C, 0xBE, 0x7A);
        dark = QColor(0x25, 0x8C, 0x4F);
        break;
    }
    // The shadow is drawn first so the badge covers its upper part.
    drawShadow(painter, shape);
    QLinearGradient fill(badge.topLeft(), badge.bottomLeft());
    fill.setColorAt(0, light);
    fill.setColorAt(1, dark);
    // darker(112) divides the colour's value by 1.12, giving a border slightly darker than the
    // gradient's bottom.
    painter.setPen(QPen(dark.darker(112), 1));
    painter.setBrush(fill);
    painter.drawPath(shape);

    // A soft sheen on the upper half.
    QRadialGradient sheen(QPointF(badge.center().x(), badge.top() + 18), badge.width() * 0.55);
    sheen.setColorAt(0, QColor(255, 255, 255, 70));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sheen);
    painter.drawPath(shape);

    const QRectF markArea = icon == Icon::Warning ? badge.translated(0, 6) : badge;
    drawIconMark(painter, icon, markArea);
    return image;
}

}  // namespace zt::skingen
