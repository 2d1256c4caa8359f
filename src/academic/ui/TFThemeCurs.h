#pragma once
// Course-work and diploma themes: a kind of work and a discipline (or a diploma section) are
// chosen, the themes listed in the result pane by "Поиск тем" or Enter in a discipline list,
// and the list saved as a page. The kinds are loaded once per showing; the statements run
// off the UI thread.

#include <memory>
#include <vector>

#include "academic/core/ThemeCurs.h"
#include "widgets/ModuleWindow.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class WindowWorkGuard;

class TFThemeCurs : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFThemeCurs(AppContext& context, QWidget* parent = nullptr);
    ~TFThemeCurs() override;

    // The operations of the controls.
    void loadKinds();
    void chooseKind(int index);
    void search();
    void save();
    bool diplomaMode() const;

    QComboBox& kindBox() { return *kinds_; }
    QComboBox& codeBox() { return *codes_; }
    QComboBox& nameBox() { return *names_; }
    QCheckBox& currentOnly() { return *currentOnly_; }
    QPlainTextEdit& result() { return *result_; }
    PictureButton& searchButton() { return *search_; }
    PictureButton& saveButton() { return *save_; }
    LogPane& log() { return *log_; }

private:
    QWidget* buildChoicePanel();
    void connectControls();
    void fillSections(const std::vector<ThemeSection>& sections);

    AppContext& context_;
    LogPane* log_ = nullptr;
    std::unique_ptr<ThemeCurs> core_;
    WindowWorkGuard* guard_ = nullptr;
    QComboBox* kinds_ = nullptr;
    QComboBox* codes_ = nullptr;
    QComboBox* names_ = nullptr;
    QCheckBox* currentOnly_ = nullptr;
    QPlainTextEdit* result_ = nullptr;
    PictureButton* search_ = nullptr;
    PictureButton* save_ = nullptr;
    std::vector<ThemeKind> kindList_;        // in step with the kind list
    std::vector<ThemeSection> sectionList_;  // in step with the name list
};

}  // namespace zt
