#pragma once
// Group creation of individual plans: the group and its students (the targets, checked in a
// list), the source student in the student frame with the disciplines of his plan, the
// choice for existing plans, the run with its progress, log and Stop.

#include <memory>
#include <vector>

#include "academic/core/GroupPlanRun.h"
#include "widgets/ModuleWindow.h"

class QButtonGroup;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class ProgressBarPort;
class TFFrameStudentList;
class WindowWorkGuard;

class TFCreateIndPlan : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFCreateIndPlan(AppContext& context, QWidget* parent = nullptr);
    ~TFCreateIndPlan() override;

    // The operations of the controls.
    void loadGroups();
    void chooseGroup(const QString& group);
    void chooseSource();
    void create();
    void checkAllTargets(bool checked);

    QComboBox& groupBox() { return *group_; }
    QListWidget& targetList() { return *targets_; }
    QListWidget& planList() { return *plan_; }
    QButtonGroup& existingPlans() { return *existing_; }
    TFFrameStudentList& studentFrame() { return *frame_; }
    PictureButton& createButton() { return *create_; }
    LogPane& log() { return *log_; }
    ProgressBarPort& progress() { return *progress_; }
    bool running() const;

private:
    QWidget* buildTargetPanel();
    QWidget* buildSourcePanel();
    void showTargetMenu(const QPoint& at);
    std::vector<PlanTarget> checkedTargets() const;
    void setRunning(bool running);

    AppContext& context_;
    LogPane* log_ = nullptr;
    ProgressBarPort* progress_ = nullptr;
    std::unique_ptr<GroupIndPlan> lists_;
    std::unique_ptr<GroupPlanRun> run_;
    WindowWorkGuard* guard_ = nullptr;

    QComboBox* group_ = nullptr;
    QListWidget* targets_ = nullptr;
    std::vector<PlanTarget> targetRows_;
    QListWidget* plan_ = nullptr;
    QButtonGroup* existing_ = nullptr;
    QTabWidget* sourcePages_ = nullptr;
    TFFrameStudentList* frame_ = nullptr;
    PictureButton* create_ = nullptr;
};

}  // namespace zt
