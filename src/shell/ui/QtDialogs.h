#pragma once
// The Dialogs port on the message dialog window. The window is created by a start-up
// stage, after the port has been handed to every module, so it is attached later. A call
// from a worker thread shows the dialog on the UI thread and waits for the answer.

#include <QPointer>

#include "platform/Dialogs.h"

namespace zt {

class TFDialog;

class QtDialogs : public Dialogs {
public:
    void attach(TFDialog* dialog);

    // Throws std::logic_error when no dialog window is attached.
    int showDialog(const DialogRequest& request) override;

private:
    int showOnUiThread(const DialogRequest& request);

    QPointer<TFDialog> dialog_;
};

}  // namespace zt
