#pragma once
// Content download from the content servers: the module's window. The run works on a
// worker thread; "Стоп" ends it between blocks. When every file was fetched and
// distribution after download is on, the window hands over (distributionRequested).

#include <memory>
#include <vector>

#include "content/core/ContentServer.h"
#include "widgets/ModuleWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;

namespace zt {

struct AppContext;
class LogPane;
class PictureButton;
class ProductListMenus;
class TransferGauges;

class TFFTPISOT : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFFTPISOT(AppContext& context, QWidget* parent = nullptr);
    ~TFFTPISOT() override;

    LogPane& log() const { return *log_; }
    bool isRunning() const { return running_; }

    // The list as the run will read it ("ZipFiles", normalised).
    std::vector<std::string> fileList() const;
    void setFileList(const std::vector<std::string>& lines);
    const std::vector<ContentServer>& servers() const { return servers_; }
    void setServerChecked(int index, bool checked);

    // The buttons' and menus' actions, also for tests.
    void download();
    void stop();
    void saveSettings();
    void loadServerList();
    // The "Импорт" and "Экспорт" commands.
    ProductListMenus& listMenus() const { return *lists_; }

signals:
    // Every file was fetched and "Распределить в папки с контентом после скачивания" is on.
    void distributionRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool confirmClose() override;

private:
    void buildControls();
    QWidget* buildListSide();
    QWidget* buildServerSide();
    QWidget* buildOptions();
    void buildMenus();
    void refillFromSettings();
    void normaliseList();
    void showServerInfo(int index);
    void checkAll(bool checked);
    void showButtons(bool runningNow);
    void takeHandedOverList(bool start);

    AppContext& context_;
    LogPane* log_ = nullptr;
    QPlainTextEdit* zipFiles_ = nullptr;
    QListWidget* serverList_ = nullptr;
    QPlainTextEdit* serverInfo_ = nullptr;
    QLineEdit* path_ = nullptr;
    QCheckBox* autoSync_ = nullptr;
    QCheckBox* deleteFromTemp_ = nullptr;
    QCheckBox* firstContent_ = nullptr;
    QRadioButton* skipExisting_ = nullptr;
    QRadioButton* replaceExisting_ = nullptr;
    QLabel* fileName_ = nullptr;
    QLabel* fileSize_ = nullptr;
    QLabel* fileLoaded_ = nullptr;
    QProgressBar* fileGauge_ = nullptr;
    QProgressBar* listGauge_ = nullptr;
    PictureButton* save_ = nullptr;
    PictureButton* start_ = nullptr;
    PictureButton* stop_ = nullptr;
    QMenu* serverMenu_ = nullptr;
    QMenu* listMenu_ = nullptr;
    TransferGauges* gauges_ = nullptr;
    ProductListMenus* lists_ = nullptr;
    std::vector<ContentServer> servers_;
    bool running_ = false;
};

}  // namespace zt
