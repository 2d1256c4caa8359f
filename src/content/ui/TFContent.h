#pragma once
// Content statistics "Статистика заполнения контента": the content folders, the product
// kinds with "Использумые типы занятий" and "Получить писок продуктов", the catalogue grid,
// the list of products missing from the chosen folder, the statistics group, the gauge,
// Stop and the log pane. The kinds are loaded at the first showing, the folders at every
// showing; the listings run off the UI thread.

#include <memory>
#include <vector>

#include "content/core/ContentStatistics.h"
#include "widgets/ModuleWindow.h"

class QLabel;
class QListWidget;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class ProgressBarPort;
class WindowWorkGuard;

class TFContent : public ModuleWindow {
    Q_OBJECT
public:
    static constexpr const char* Description = "Данный модуль позволяет проверить актуальность вашего контента. ";

    explicit TFContent(AppContext& context, QWidget* parent = nullptr);
    ~TFContent() override;

    // The activation: the folders (first one selected), and the kinds until they loaded once.
    void activate();
    // "Импорт по каталогу с пропуском существующих файлов".
    void listMissing();
    // "Использумые типы занятий".
    void checkKindsInUse();
    // "Получить писок продуктов".
    void listCatalogue();
    void stop();

    QTabWidget& tabs() { return *tabs_; }
    QListWidget& folders() { return *folders_; }
    QListWidget& kinds() { return *kinds_; }
    QTableWidget& catalogueGrid() { return *grid_; }
    QPlainTextEdit& zipFiles() { return *zipFiles_; }
    LogPane& log() { return *log_; }
    PictureButton& stopButton() { return *stop_; }
    QLabel& foundLabel() { return *found_; }
    QLabel& processedLabel() { return *processed_; }
    QLabel& presentLabel() { return *present_; }
    QMenuBar& menu() { return *menu_; }

private:
    QWidget* buildFoldersTab();
    QWidget* buildKindsTab();
    QWidget* buildCatalogueTab();
    QWidget* buildFilesTab();
    QWidget* buildStatistics();
    void buildMenu();
    void loadKinds();
    std::vector<std::string> checkedKindIds() const;
    void setRunning(bool running);
    void showStatistics(const MissingProducts& missing);

    AppContext& context_;
    QMenuBar* menu_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QListWidget* folders_ = nullptr;
    QListWidget* kinds_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPlainTextEdit* zipFiles_ = nullptr;
    LogPane* log_ = nullptr;
    ProgressBarPort* gauge_ = nullptr;
    PictureButton* stop_ = nullptr;
    QLabel* found_ = nullptr;
    QLabel* processed_ = nullptr;
    QLabel* present_ = nullptr;
    QProgressBar* presentShare_ = nullptr;
    WindowWorkGuard* guard_ = nullptr;
    std::unique_ptr<ContentStatistics> core_;
    std::vector<ProductKind> kindRows_;  // the hidden table TPKind, in the list's order
};

}  // namespace zt
