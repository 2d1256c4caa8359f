#pragma once
// Self-update: the running and the latest version, the change lists as a page, and the
// downloads of the release, the beta and the local base. The version check runs when the
// window is created; the manual check when it becomes active, once per showing. Server
// work runs on a worker thread; what it shows is put on the UI thread.

#include <functional>
#include <memory>

#include "dbservice/core/SelfUpdate.h"
#include "widgets/ModuleWindow.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;

namespace zt {

struct AppContext;
class HtmlView;
class WindowWorkGuard;

class TFUpdate : public ModuleWindow, private UpdateView {
    Q_OBJECT
public:
    // fetcher: the fast-download window, which fetches from the program's download site.
    // quit: ends the program once the updater has taken over (empty: leave the event loop).
    TFUpdate(AppContext& context, UpdateFetcher& fetcher, std::function<void()> quit = {}, QWidget* parent = nullptr);
    ~TFUpdate() override;

    SelfUpdate& module() { return *module_; }
    // "Текущая версия:" and "Билд:" as the main window's header shows them.
    QString versionAndBuild() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class UiFetcher;

    void buildControls();
    QWidget* buildVersionBox();
    QWidget* buildHistoryBox();
    QWidget* buildButtons();
    void activate();
    void chooseList(int id);
    void downloadNewVersion();
    void downloadBeta();
    void downloadLocalBase();
    void installLocalBase();
    // Work of a button or the radio group: refused while other work runs.
    template <class Work>
    void runWork(Work&& work);
    template <class Work>
    void runJob(Work&& work);

    void showLatestVersion(const std::string& version) override;
    void showNewChanges(std::size_t count) override;
    void showChangeListChoice(ChangeList list) override;
    void showPage(const std::string& html) override;
    void endProgram() override;

    AppContext& context_;
    std::unique_ptr<UiFetcher> fetcher_;
    std::function<void()> quit_;
    std::unique_ptr<SelfUpdate> module_;
    QLabel* current_ = nullptr;
    QLabel* build_ = nullptr;
    QLabel* latest_ = nullptr;
    QLabel* newChanges_ = nullptr;
    QButtonGroup* history_ = nullptr;
    QAbstractButton* downloadNew_ = nullptr;
    QAbstractButton* downloadBeta_ = nullptr;
    QAbstractButton* downloadBase_ = nullptr;
    HtmlView* page_ = nullptr;
    WindowWorkGuard* guard_ = nullptr;
};

}  // namespace zt
