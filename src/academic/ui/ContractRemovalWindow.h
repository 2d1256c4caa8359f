#pragma once
// The frame of the windows that remove something of one study contract (an individual
// plan, a waiting list): the student frame with every contract, the removal button, the
// log pane and the help text. The contract list is loaded once per showing; the removal
// runs off the UI thread.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "academic/core/IndPlanRemoval.h"
#include "widgets/ModuleWindow.h"

class QPlainTextEdit;

namespace zt {

class LogPane;
class PictureButton;
class TFFrameStudentList;
class WindowWorkGuard;

class ContractRemovalWindow : public ModuleWindow {
    Q_OBJECT
public:
    TFFrameStudentList& studentFrame() { return *frame_; }
    PictureButton& removeButton() { return *remove_; }
    LogPane& log() { return *log_; }
    QPlainTextEdit& help() { return *help_; }

    void loadContracts();
    void removeChosen();

protected:
    using Loader = std::function<std::optional<std::vector<StudentContract>>()>;
    using Remover = std::function<bool(const ChosenContract&, const ReplaceLog&)>;

    ContractRemovalWindow(const QString& caption, const QString& buttonCaption, const QStringList& helpLines,
                          QWidget* parent);
    // The derived window's core, once it exists.
    void setWork(Loader load, Remover remove);

private:
    Loader load_;
    Remover removeWork_;
    TFFrameStudentList* frame_ = nullptr;
    PictureButton* remove_ = nullptr;
    LogPane* log_ = nullptr;
    QPlainTextEdit* help_ = nullptr;
    WindowWorkGuard* guard_ = nullptr;

protected:
    LogPane& logPane() { return *log_; }
};

}  // namespace zt
