#pragma once
// The student application's error log: the newest rows of [Log] in ContingentF in a grid,
// and emptying that table after a confirmation.

#include <memory>

#include "widgets/ModuleWindow.h"

class QLineEdit;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class StudentErrorLog;
class TextGrid;

class TFErrorLogZarvelStudent : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFErrorLogZarvelStudent(AppContext& context, QWidget* parent = nullptr);
    ~TFErrorLogZarvelStudent() override;

    // "Отобразить": a failure leaves the grid as it was.
    void showEntries();
    // "Очистить лог ошибок из базы".
    void clearLog();

    QLineEdit& rowCount() { return *count_; }
    TextGrid& grid() { return *grid_; }
    LogPane& log() { return *log_; }

private:
    void buildControls();

    AppContext& context_;
    QLineEdit* count_ = nullptr;
    PictureButton* show_ = nullptr;
    PictureButton* clear_ = nullptr;
    TextGrid* grid_ = nullptr;
    LogPane* log_ = nullptr;
    std::unique_ptr<StudentErrorLog> module_;
};

}  // namespace zt
