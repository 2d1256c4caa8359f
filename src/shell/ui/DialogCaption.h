#pragma once
// The caption strip of the message dialog. The dialog is a frameless tool window, because
// window managers draw close, minimise and maximise buttons on any framed window whose
// functions they are not told, and those buttons would do nothing there; the strip shows
// the window's caption instead and moves the window when dragged.

#include <QLabel>
#include <QPoint>

namespace zt {

class DialogCaption : public QLabel {
    Q_OBJECT
public:
    static constexpr int StripHeight = 20;

    explicit DialogCaption(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint grabbed_;  // where the window was grabbed, relative to its top left corner
    bool dragging_ = false;
};

}  // namespace zt
