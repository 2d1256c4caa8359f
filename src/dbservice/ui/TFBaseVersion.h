#pragma once
// The database version check "Сверка версии баз.": the grid of the fifteen branch databases
// with their branch and reference versions, the button that publishes the selected row's
// branch version (access level 5 and above) and the help text. The check runs once per
// showing (WindowWorkGuard: closing its notice does not start another) and from the
// post-sign-in chain without the window being shown (checkFromChain).

#include <memory>

#include "dbservice/core/BaseVersionCheck.h"
#include "widgets/ModuleWindow.h"

class QLabel;
class QTableWidget;

namespace zt {

struct AppContext;
class PictureButton;
class WindowWorkGuard;

class TFBaseVersion : public ModuleWindow {
    Q_OBJECT
public:
    static constexpr const char* HelpText =
        "Здесь можно сравнить актуальность баз с сервером \"Зарвел-Информационный комплекс\" и сообщить о выходе "
        "новой версии баз.";

    explicit TFBaseVersion(AppContext& context, QWidget* parent = nullptr);
    ~TFBaseVersion() override;

    // CheckBaseVersion on the UI thread: the reads run off it.
    void checkBaseVersion();
    // The post-sign-in chain's step, called from its worker thread: the reads there, the
    // grid filled on the UI thread, then the record and the notice.
    void checkFromChain();
    // A click on a grid row.
    void selectRow(int row);
    // The button: publishes the selected row's branch version.
    void publishSelected();

    QTableWidget& grid() { return *grid_; }
    PictureButton& publishButton() { return *publish_; }
    QLabel& help() { return *help_; }

private:
    void resetGrid();
    void present(const BaseVersionReadout& readout);

    AppContext& context_;
    std::unique_ptr<BaseVersionCheck> module_;
    QTableWidget* grid_ = nullptr;
    PictureButton* publish_ = nullptr;
    QLabel* help_ = nullptr;
    WindowWorkGuard* guard_ = nullptr;
};

}  // namespace zt
