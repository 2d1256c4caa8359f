#pragma once
// "Просмотр оценок в Зарвеле": the module or final marks of the chosen contract in a marks
// database of the dbProgress kind, and the page of the shown marks. The contract list is
// loaded once per showing; the statements run off the UI thread.

#include <memory>

#include "academic/core/MarkProgress.h"
#include "widgets/ModuleWindow.h"

class QLineEdit;

namespace zt {

struct AppContext;
class PictureButton;
class TFFrameStudentList;
class TextGrid;
class WindowWorkGuard;

class TFMarkProgress : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFMarkProgress(AppContext& context, QWidget* parent = nullptr);
    ~TFMarkProgress() override;

    // The operations of the controls.
    void loadContracts();
    void showMarks(MarkTable table);
    void exportMarks();

    TFFrameStudentList& studentFrame() { return *frame_; }
    QLineEdit& databaseName() { return *database_; }
    QLineEdit& fileName() { return *fileName_; }
    TextGrid& grid() { return *grid_; }
    PictureButton& moduleMarksButton() { return *moduleMarks_; }
    PictureButton& finalMarksButton() { return *finalMarks_; }
    PictureButton& exportButton() { return *export_; }

private:
    void buildControls();

    AppContext& context_;
    std::unique_ptr<MarkProgress> core_;
    WindowWorkGuard* guard_ = nullptr;
    TFFrameStudentList* frame_ = nullptr;
    QLineEdit* database_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    TextGrid* grid_ = nullptr;
    PictureButton* moduleMarks_ = nullptr;
    PictureButton* finalMarks_ = nullptr;
    PictureButton* export_ = nullptr;
    bool opened_ = false;  // a marks statement has filled the grid
};

}  // namespace zt
