#pragma once
// The academic performance and debt report window: the student frame or a group, the
// season, the lesson kinds, the report kind and grouping, the marks databases and the
// product hand-over. The lists are loaded once per showing; the build runs off the UI
// thread with the progress bar, the log pane and Stop between contracts.

#include <memory>
#include <vector>

#include "academic/core/ListLesson.h"
#include "widgets/ModuleWindow.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace zt {

struct AppContext;
class ForwardingLogSink;
class LogPane;
class PictureButton;
class ProgressBarPort;
class TFFrameStudentList;
class WindowWorkGuard;

class TFListLesson : public ModuleWindow {
    Q_OBJECT
public:
    static constexpr const char* AllSeasons = "Все сезоны";
    static const std::vector<std::string>& seasons();
    static const std::vector<std::string>& vevavoKinds();
    static const std::vector<std::string>& vevavoMarkedKinds();
    static const std::vector<std::string>& stateExamKinds();

    explicit TFListLesson(AppContext& context, QWidget* parent = nullptr);
    ~TFListLesson() override;

    // The local-database window's log pane, which shows the statements sent to LocalBase.mdb.
    void setLocalBaseLog(LogSink& log);
    // Where the report's products go (the download module); without it they are only logged.
    void setProductHandOver(ProductHandOver handOver);

    // The operations of the controls.
    void loadLists();
    void chooseGroup(const QString& group);
    void build();
    void saveMarkBases();
    void checkKinds(const std::vector<std::string>& names);
    void reloadKinds(bool all);

    TFFrameStudentList& studentFrame() { return *frame_; }
    LogPane& log() { return *log_; }
    QTabWidget& pages() { return *pages_; }
    QComboBox& groupBox() { return *group_; }
    QComboBox& seasonBox() { return *season_; }
    QListWidget& kindList() { return *kinds_; }
    QLineEdit& fileName() { return *fileName_; }
    PictureButton& buildButton() { return *build_; }
    QButtonGroup& reportKind() { return *reportKind_; }
    QButtonGroup& grouping() { return *grouping_; }
    QButtonGroup& handOver() { return *handOver_; }
    QPlainTextEdit& markBases() { return *markBases_; }
    PictureButton& saveBasesButton() { return *saveBases_; }
    QCheckBox& testingSystem() { return *testingSystem_; }
    QCheckBox& ignorePlan() { return *ignorePlan_; }
    QCheckBox& quickLaunch() { return *quickLaunch_; }
    QLineEdit& serverAddress() { return *server_; }
    bool running() const;

private:
    QWidget* buildChoicePanel();
    QWidget* buildOptionPanel();
    QWidget* buildBottomPanel();
    QWidget* buildKindPanel(QWidget* parent);
    QButtonGroup* radioGroup(const QString& title, const QStringList& items, int checked, bool vertical,
                             QWidget*& box);
    void connectControls();

    void fillLists(const ListLessonLists& lists);
    void fillKinds(const std::vector<LessonKind>& kinds);
    void nameFile();
    void showGroupStudent(const ReportTarget& target);
    void showBuildCaption();
    void setRunning(bool running);
    ListLessonOptions chosenOptions() const;
    std::vector<ReportTarget> chosenTargets();
    void showKindMenu(const QPoint& at);

    AppContext& context_;
    LogPane* log_ = nullptr;
    ProgressBarPort* progress_ = nullptr;
    std::unique_ptr<ForwardingLogSink> localBaseLog_;
    std::unique_ptr<ListLesson> core_;
    WindowWorkGuard* guard_ = nullptr;

    QTabWidget* pages_ = nullptr;
    TFFrameStudentList* frame_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* season_ = nullptr;
    QListWidget* kinds_ = nullptr;
    std::vector<LessonKind> kindPairs_;
    QCheckBox* testingSystem_ = nullptr;
    QCheckBox* ignorePlan_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    PictureButton* build_ = nullptr;
    QButtonGroup* reportKind_ = nullptr;
    QButtonGroup* grouping_ = nullptr;
    QButtonGroup* handOver_ = nullptr;
    QPlainTextEdit* markBases_ = nullptr;
    PictureButton* saveBases_ = nullptr;
    QCheckBox* quickLaunch_ = nullptr;
    QLineEdit* server_ = nullptr;
    std::vector<StudentContract> groupStudents_;
    bool stopping_ = false;
};

}  // namespace zt
