/*
 * A bold caption strip for a window: it shows the window's title in the highlight colours, keeps
 * that text current through an event filter installed on the window, and moves the whole window
 * while it is dragged with the left button.
 */
#include "shell/ui/DialogCaption.h"

#include <QEvent>
#include <QMouseEvent>

namespace zt {

DialogCaption::DialogCaption(QWidget* window) : QLabel(window)
{
    setObjectName(QStringLiteral("Caption"));
    setText(window->windowTitle());
    setIndent(6);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    window->installEventFilter(this);
}

// The strip follows the window's caption, whoever sets it.
bool DialogCaption::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::WindowTitleChange)
        setText(window()->windowTitle());
    return QLabel::eventFilter(watched, event);
}

void DialogCaption::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    dragging_ = true;
    // The grab point is the press position relative to the frame's top left corner. For example, a
    // press at (500, 300) on a frame at (400, 250) stores (100, 50); a later move to (520, 310)
    // places the window at (420, 260).
    grabbed_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
}

void DialogCaption::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging_)
        return QLabel::mouseMoveEvent(event);
    window()->move(event->globalPosition().toPoint() - grabbed_);
}

void DialogCaption::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    QLabel::mouseReleaseEvent(event);
}

}  // namespace zt
