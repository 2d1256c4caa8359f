#pragma once
// Test and questionnaire results: the students who answered the questionnaires or took the
// tests in a range of days (or those who have not) in a grid, and the list saved as a page.
// The statement runs off the UI thread.

#include <memory>
#include <optional>

#include "academic/core/AnketaReport.h"
#include "widgets/ModuleWindow.h"

class QButtonGroup;
class QDateEdit;
class QLineEdit;
class QTableWidget;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class WindowWorkGuard;

class TFAnketa : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFAnketa(AppContext& context, QWidget* parent = nullptr);
    ~TFAnketa() override;

    // The operations of the two buttons.
    void build();
    void save();

    QButtonGroup& kind() { return *kind_; }
    QButtonGroup& filter() { return *filter_; }
    QDateEdit& fromDay() { return *from_; }
    QDateEdit& toDay() { return *to_; }
    QLineEdit& fileName() { return *fileName_; }
    QTableWidget& grid() { return *grid_; }
    PictureButton& buildButton() { return *build_; }
    PictureButton& saveButton() { return *save_; }
    LogPane& log() { return *log_; }

private:
    QWidget* buildChoicePanel();
    QButtonGroup* radioGroup(const QString& title, const QStringList& items, QWidget* parent, QWidget*& box);
    void fillGrid();

    AppContext& context_;
    LogPane* log_ = nullptr;
    std::unique_ptr<AnketaReport> core_;
    WindowWorkGuard* guard_ = nullptr;
    QButtonGroup* kind_ = nullptr;
    QButtonGroup* filter_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QTableWidget* grid_ = nullptr;
    PictureButton* build_ = nullptr;
    PictureButton* save_ = nullptr;
    SqlResult rows_;
};

}  // namespace zt
