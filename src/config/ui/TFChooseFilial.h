#pragma once
// The branch chooser: when ContingentF registers several branches, the administrator
// picks the one the program works for. Shown modally; the choice becomes the branch
// number of the session.

#include <vector>

#include "config/core/ChooseFilial.h"
#include "widgets/ModuleWindow.h"

class QComboBox;
class QEventLoop;

namespace zt {

struct AppContext;

class TFChooseFilial : public ModuleWindow {
    Q_OBJECT
public:
    explicit TFChooseFilial(AppContext& context, QWidget* parent = nullptr);

    // Shows the chooser modally and returns when it is closed; the session's branch
    // number is then the chosen branch's.
    void choose();

    QComboBox& list() { return *list_; }
    const std::vector<RegisteredBranch>& branches() const { return branches_; }
    // Reads the branch list again and selects the first branch; a failure leaves the
    // list empty and is not reported.
    void reload();

signals:
    void listLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    AppContext& context_;
    std::vector<RegisteredBranch> branches_;
    QComboBox* list_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
};

}  // namespace zt
