#pragma once
// The self-drawn window header: a strip 33 pixels high with the small logo "Logo3.jpg" at
// its left, by which the window is dragged, the window caption beside it, and the
// minimise, maximise/restore and close buttons (32 × 32) at its right end. With a skin the
// buttons are the skin's header pictures; the strip takes the colour of the logo's right
// edge, so a skin's logo blends into the strip. Without a skin it draws a plain header.

#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace zt {

class LogSink;
class PictureButton;

class HeaderStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int StripHeight = 33;
    static constexpr int ButtonSize = 32;
    static constexpr const char* LogoName = "Logo3.jpg";

    explicit HeaderStrip(QWidget* parent = nullptr);

    // ShowHeader: loads the header pictures of the skin (empty skinName: plain header).
    void setSkin(const QString& skinFolder, const QString& skinName, LogSink* log);

    PictureButton* closeButton() const { return close_; }
    PictureButton* maximizeButton() const { return maximize_; }
    PictureButton* minimizeButton() const { return minimize_; }
    QRect logoRect() const;
    const QPixmap& logo() const { return logo_; }
    QColor stripColour() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PictureButton* makeButton(const QString& caption, const QString& glyph);
    void placeButtons();
    void showWindowState();
    void toggleMaximized();
    void applyGlyphs();

    PictureButton* close_;
    PictureButton* maximize_;
    PictureButton* minimize_;
    QPixmap logo_;
    bool skinned_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace zt
