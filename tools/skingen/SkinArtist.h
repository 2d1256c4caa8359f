#pragma once
// Draws the pictures of the Default skin with QPainter: the dialog and window buttons
// (200 × 25, released and pressed), the header buttons (32 × 32), the header logo
// (33 pixels high) and the six dialog icons (105 × 105). Shapes are drawn from geometry;
// the few letters use DejaVu Sans, so the output is the same on every run of a machine.

#include <QImage>
#include <QRectF>
#include <QString>

#include "SkinPalette.h"

class QPainter;

namespace zt::skingen {

class SkinArtist {
public:
    enum class ButtonFamily { Ok, Other, Cancel };
    enum class HeaderGlyph { Close, Maximize, Restore, Minimize };
    enum class Icon { Error, Danger, Warning, Question, Info, Success };

    explicit SkinArtist(SkinPalette palette = {}) : palette_(palette) {}

    QImage button(ButtonFamily family, bool pressed) const;
    QImage headerButton(HeaderGlyph glyph, bool pressed) const;
    QImage logo() const;
    QImage icon(Icon icon) const;

    const SkinPalette& palette() const { return palette_; }

private:
    void drawGlyph(QPainter& painter, HeaderGlyph glyph, const QColor& colour) const;
    void drawIconMark(QPainter& painter, Icon icon, const QRectF& area) const;

    SkinPalette palette_;
};

}  // namespace zt::skingen
