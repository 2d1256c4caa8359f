/*
 * Paints the splash window's two pictures in code. The background is painted in layers: a radial
 * glow, a fade to black above the progress strip, faint arcs and finally the title with its
 * subtitle and an underline. The progress strip has one rounded block for each start-up stage, a
 * reflection beneath each block, a gloss over the whole band and a thin line above it.
 */
#include "shell/ui/SplashPictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "shell/core/ProgressStrip.h"
#include "shell/core/StartupStages.h"

namespace zt {

namespace {

const QColor Accent(64, 200, 255);

// A blue glow behind the title that fades to black above the progress strip, so the
// strip and its black cover sit on plain black.
void paintGlow(QPainter& painter, const QRect& area)
{
    // The glow is centred across the width at y = 150, with a radius of 330 pixels.
    QRadialGradient glow(QPointF(area.width() * 0.5, 150), 330);
    glow.setColorAt(0.0, QColor(24, 58, 104));
    glow.setColorAt(0.55, QColor(8, 22, 44));
    glow.setColorAt(1.0, Qt::black);
    painter.fillRect(area, glow);

    // The fade runs from y = 248 (StripTop − 70) to y = 318. The fill then reaches the bottom of
    // the picture, and because the gradient pads with its last colour, everything from StripTop
    // down is plain black.
    QLinearGradient fade(0, SplashPictures::StripTop - 70, 0, SplashPictures::StripTop);
    fade.setColorAt(0.0, QColor(0, 0, 0, 0));
    fade.setColorAt(1.0, Qt::black);
    painter.fillRect(QRect(0, SplashPictures::StripTop - 70, area.width(), area.height()), fade);
}

// Thin concentric arcs behind the title, like a signal spreading from one point.
void paintArcs(QPainter& painter, const QRect& area)
{
    const QPointF centre(area.width() * 0.5, 250);
    for (int ring = 0; ring < 7; ++ring) {
        // The radii grow by 42 pixels from 90 to 342, and the alpha falls by 6 from 46 to 10, so
        // the outer rings are the faintest.
        const double radius = 90 + ring * 42;
        QColor colour = Accent;
        colour.setAlpha(46 - ring * 6);
        painter.setPen(QPen(colour, 1.2));
        // Qt measures arc angles in sixteenths of a degree: each arc starts at 25° and spans 130°,
        // up to 155°, so only the upper part of each ring is drawn.
        painter.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 25 * 16,
                        130 * 16);
    }
}

void paintTitle(QPainter& painter, const QRect& area, const QString& title, const QString& subtitle)
{
    QFont titleFont(QStringLiteral("DejaVu Sans"));
    titleFont.setPixelSize(64);
    titleFont.setBold(true);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    painter.setFont(titleFont);
    const QRect titleBox(0, 120, area.width(), 80);
    painter.setPen(QColor(0, 0, 0, 160));
    // The dark copy is drawn first, 3 pixels down and to the right, so it shows as a shadow under
    // the gradient text drawn on top of it.
    painter.drawText(titleBox.translated(3, 3), Qt::AlignCenter, title);
    QLinearGradient shine(0, titleBox.top(), 0, titleBox.bottom());
    shine.setColorAt(0.0, QColor(235, 248, 255));
    shine.setColorAt(1.0, QColor(120, 190, 240));
    painter.setPen(QPen(QBrush(shine), 1));
    painter.drawText(titleBox, Qt::AlignCenter, title);

    QFont subtitleFont(QStringLiteral("DejaVu Sans"));
    subtitleFont.setPixelSize(20);
    subtitleFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    painter.setFont(subtitleFont);
    painter.setPen(QColor(170, 200, 225));
    painter.drawText(QRect(0, 205, area.width(), 30), Qt::AlignCenter, subtitle);

    painter.setPen(QPen(Accent, 2));
    // A 240-pixel accent line, centred across the width at y = 246, just under the subtitle.
    painter.drawLine(QPointF(area.width() * 0.5 - 120, 246), QPointF(area.width() * 0.5 + 120, 246));
}

}  // namespace

QPixmap SplashPictures::background(const QString& title, const QString& subtitle)
{
    QPixmap picture(Width, Height);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintGlow(painter, picture.rect());
    paintArcs(painter, picture.rect());
    paintTitle(painter, picture.rect(), title, subtitle);
    return picture;
}

// One block per stage, coloured from teal to deep blue, with a gloss on the upper half
// and a fading reflection below.
QPixmap SplashPictures::progressStrip()
{
    QPixmap picture(ProgressStrip::Width, ProgressStrip::Height);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    // Each stage gets an equal share of the strip's width, so the 47 blocks fill it exactly.
    const double step = static_cast<double>(ProgressStrip::Width) / StartupStages::Count;
    const QRectF band(0, 30, ProgressStrip::Width, 30);
    for (int block = 0; block < StartupStages::Count; ++block) {
        // share runs from 0 for the first block to 1 for the last. The hue therefore moves from
        // 0.48 to 0.62 and the value falls from 1.0 to 0.75.
        const double share = static_cast<double>(block) / (StartupStages::Count - 1);
        const QColor colour = QColor::fromHsvF(0.48 + 0.14 * share, 0.85, 1.0 - 0.25 * share);
        // An inset of 1.5 pixels on each side leaves a 3-pixel gap between neighbouring blocks.
        const QRectF cell(block * step + 1.5, band.top(), step - 3, band.height());

        QLinearGradient body(0, cell.top(), 0, cell.bottom());
        body.setColorAt(0.0, colour.lighter(150));
        body.setColorAt(0.45, colour);
        body.setColorAt(1.0, colour.darker(170));
        painter.setPen(Qt::NoPen);
        painter.setBrush(body);
        painter.drawRoundedRect(cell, 2, 2);

        // The band covers y = 30 to 60. Each reflection starts 3 pixels below its block and fades
        // out over 20 pixels, covering roughly y = 63 to 83.
        QLinearGradient reflection(0, cell.bottom() + 3, 0, cell.bottom() + 23);
        QColor faint = colour;
        faint.setAlpha(90);
        reflection.setColorAt(0.0, faint);
        reflection.setColorAt(1.0, QColor(0, 0, 0, 0));
        painter.setBrush(reflection);
        painter.drawRect(QRectF(cell.left(), cell.bottom() + 3, cell.width(), 20));
    }
    QLinearGradient gloss(0, band.top(), 0, band.center().y());
    gloss.setColorAt(0.0, QColor(255, 255, 255, 110));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    // The gloss is laid once over the upper half of the band (y = 30 to 45), across all the
    // blocks.
    painter.fillRect(QRectF(band.left(), band.top(), band.width(), band.height() / 2), gloss);

    painter.setPen(QPen(QColor(64, 200, 255, 120), 1));
    // Putting the line on the half pixel makes the 1-pixel pen cover exactly one pixel row when
    // antialiasing is on.
    painter.drawLine(QPointF(0, 20.5), QPointF(ProgressStrip::Width, 20.5));
    return picture;
}

}  // namespace zt
