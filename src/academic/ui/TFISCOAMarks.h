#pragma once
// "Просмотр оценок в ZADUZU": the testing sessions of the chosen contract, or of all
// contracts, all of them or only the failed ones, and the tracing of the selected session's
// mark. A fixed-size window that stays on top of the others. The contract list is loaded
// once per showing; the statements run off the UI thread.

#include <memory>

#include "academic/core/TestingSessions.h"
#include "widgets/ModuleWindow.h"

class QButtonGroup;
class QCheckBox;
class QTabWidget;

namespace zt {

struct AppContext;
class PictureButton;
class TFFrameStudentList;
class TFTracertMark;
class TextGrid;
class WindowWorkGuard;

class TFISCOAMarks : public ModuleWindow {
    Q_OBJECT
public:
    static constexpr const char* TraceCommand = "Трассировка оценки";

    explicit TFISCOAMarks(AppContext& context, QWidget* parent = nullptr);
    ~TFISCOAMarks() override;

    // The operations of the controls.
    void loadContracts();
    void showSessions(bool failedOnly);
    // Opens the tracing dialog for the selected row's session and runs it; the dialog is
    // deleted when closed.
    TFTracertMark* traceSelected();

    TFFrameStudentList& studentFrame() { return *frame_; }
    QTabWidget& pages() { return *pages_; }
    QCheckBox& hideProtocolled() { return *hideProtocolled_; }
    QCheckBox& allStudents() { return *allStudents_; }
    QButtonGroup& sorting() { return *sorting_; }
    PictureButton& allButton() { return *all_; }
    PictureButton& failedButton() { return *failed_; }
    TextGrid& grid() { return *grid_; }

private:
    QWidget* buildSearchPage();
    QWidget* buildSortBox(QWidget* parent);
    void showGridMenu(const QPoint& at);
    std::string selectedSession() const;

    AppContext& context_;
    std::unique_ptr<TestingSessions> core_;
    WindowWorkGuard* guard_ = nullptr;
    QTabWidget* pages_ = nullptr;
    TFFrameStudentList* frame_ = nullptr;
    QCheckBox* hideProtocolled_ = nullptr;
    QCheckBox* allStudents_ = nullptr;
    QButtonGroup* sorting_ = nullptr;
    PictureButton* all_ = nullptr;
    PictureButton* failed_ = nullptr;
    TextGrid* grid_ = nullptr;
};

}  // namespace zt
