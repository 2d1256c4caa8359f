#pragma once
// The DC++ ADL search file window "Управление файлом ADLSearch.xml": "Получить список"
// lists the searches of the client's ADLSearch.xml in the grid. The editing controls are
// shown but not in use yet; the file is written by the download window's export.

#include "widgets/ModuleWindow.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QTableWidget;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;

class TFADLSearch : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFADLSearch(AppContext& context, QWidget* parent = nullptr);

    // "Получить список" (Button6).
    void readList();

    QTableWidget& grid() { return *grid_; }
    LogPane& log() { return *log_; }
    QButtonGroup& source() { return *source_; }
    QLineEdit& group() { return *group_; }

private:
    QWidget* buildSide();
    std::string sourceFolder() const;
    void resetGrid();

    AppContext& context_;
    QTableWidget* grid_ = nullptr;
    LogPane* log_ = nullptr;
    QButtonGroup* source_ = nullptr;
    QButtonGroup* sizeRule_ = nullptr;
    QLineEdit* group_ = nullptr;
    QCheckBox* autoDownload_ = nullptr;
};

}  // namespace zt
