#pragma once
// Curricula viewer: the extract of a curriculum by admission season, code and season
// shown, its HTML page, and the comparison of its products with the first content folder,
// whose result goes to DC++ (ADLSearch.xml), the download window or a text file. The lists
// are loaded once per showing; the extract and the comparison run off the UI thread with
// the progress bar, the log pane and "Стоп".

#include <memory>
#include <vector>

#include "academic/core/Curriculum.h"
#include "widgets/ModuleWindow.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QListWidget;
class QTabWidget;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class ProgressBarPort;
class TextGrid;
class WindowWorkGuard;

class TFCurriculum : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFCurriculum(AppContext& context, QWidget* parent = nullptr);
    ~TFCurriculum() override;

    // The operations of the controls.
    void loadLists();
    void showExtract();
    void savePage();
    void selectKinds(const std::vector<std::string>& names);
    void filter();
    void exportToDcpp();
    void exportToDownload();
    void saveTextList(const std::string& typed);
    void stop();

    QComboBox& admissionBox() { return *admission_; }
    QComboBox& codeBox() { return *code_; }
    QComboBox& shownBox() { return *shown_; }
    QCheckBox& testingSystemOnly() { return *testingOnly_; }
    QCheckBox& allColumns() { return *allColumns_; }
    QButtonGroup& scope() { return *scope_; }
    QListWidget& kindList() { return *kinds_; }
    QButtonGroup& productFilter() { return *filter_; }
    QCheckBox& approximateSize() { return *approximate_; }
    QCheckBox& downloadAtOnce() { return *autoQueue_; }
    TextGrid& extractGrid() { return *extractGrid_; }
    TextGrid& resultGrid() { return *resultGrid_; }
    QTabWidget& pages() { return *pages_; }
    LogPane& log() { return *log_; }
    const std::vector<FilteredProduct>& products() const { return products_; }
    bool running() const;

private:
    QWidget* buildChoices();
    QWidget* buildKindPage();
    QWidget* buildResultPage();
    QButtonGroup* radios(QWidget* parent, const QStringList& items, int checked, QLayout* into);
    CurriculumExtractRequest extractRequest() const;
    void setRunning(bool running);
    void showResult();

    AppContext& context_;
    LogPane* log_ = nullptr;
    ProgressBarPort* progress_ = nullptr;
    std::unique_ptr<Curriculum> core_;
    WindowWorkGuard* guard_ = nullptr;
    QComboBox* admission_ = nullptr;
    QComboBox* code_ = nullptr;
    QComboBox* shown_ = nullptr;
    QCheckBox* testingOnly_ = nullptr;
    QCheckBox* allColumns_ = nullptr;
    QButtonGroup* scope_ = nullptr;
    PictureButton* show_ = nullptr;
    PictureButton* save_ = nullptr;
    PictureButton* stop_ = nullptr;
    QTabWidget* pages_ = nullptr;
    TextGrid* extractGrid_ = nullptr;
    QListWidget* kinds_ = nullptr;
    QButtonGroup* filter_ = nullptr;
    QCheckBox* approximate_ = nullptr;
    TextGrid* resultGrid_ = nullptr;
    QCheckBox* autoQueue_ = nullptr;
    std::vector<LessonKind> kindPairs_;
    bool kindsLoaded_ = false;
    std::vector<CurriculumRow> rows_;
    std::vector<FilteredProduct> products_;
};

}  // namespace zt
