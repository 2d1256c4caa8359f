/*
 * Carries a DialogRequest to the attached message dialog window: it fills in the message lines,
 * then shows the dialog with the caption, icon and the three button captions, and returns the
 * dialog's answer. Calls made off the dialog's thread are run there through a blocking queued
 * call.
 */
#include "shell/ui/QtDialogs.h"

#include <QMetaObject>
#include <QThread>
#include <stdexcept>

#include "shell/ui/TFDialog.h"

namespace zt {

namespace {

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

}  // namespace

void QtDialogs::attach(TFDialog* dialog)
{
    dialog_ = dialog;
}

int QtDialogs::showDialog(const DialogRequest& request)
{
    // The QPointer becomes null once the dialog window is destroyed, so a dialog that is gone
    // counts as not attached.
    TFDialog* dialog = dialog_;
    if (!dialog)
        throw std::logic_error("message dialog requested before its window was created: " + request.caption);
    // A blocking queued call made from the dialog's own thread would deadlock, so that case calls
    // the dialog directly.
    if (QThread::currentThread() == dialog->thread())
        return showOnUiThread(request);
    int button = 0;
    QMetaObject::invokeMethod(
        dialog, [this, &request, &button] { button = showOnUiThread(request); }, Qt::BlockingQueuedConnection);
    return button;
}

int QtDialogs::showOnUiThread(const DialogRequest& request)
{
    dialog_->clearMessage();
    for (const std::string& line : request.lines)
        dialog_->addLine(text(line));
    // The request's captions go in as caption3, caption2, caption1, in that order.
    return dialog_->showDialog(text(request.caption), text(request.icon), text(request.caption3),
                               text(request.caption2), text(request.caption1));
}

}  // namespace zt
