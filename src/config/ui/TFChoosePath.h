#pragma once
// The path chooser: a modal folder picker. The caller reads Path afterwards; an empty
// Path means the choice was cancelled.

#include <string>

#include "widgets/ModuleWindow.h"

class QEventLoop;
class QFileSystemModel;
class QLineEdit;
class QTreeView;

namespace zt {

struct AppContext;

class TFChoosePath : public ModuleWindow {
    Q_OBJECT
public:
    static constexpr const char* InitialPath = "/";

    explicit TFChoosePath(AppContext& context, QWidget* parent = nullptr);

    // Shows the chooser modally and returns Path when it is closed: the folder chosen,
    // or empty when the choice was cancelled.
    std::string choosePath();
    // Path: the edit "Полученный путь:".
    std::string path() const;

    QTreeView& tree() { return *tree_; }
    // Selects a folder in the tree as a click on it would.
    void selectFolder(const QString& folder);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void accept();
    void cancel();
    void finish();

    AppContext& context_;
    QFileSystemModel* model_ = nullptr;
    QTreeView* tree_ = nullptr;
    QLineEdit* path_ = nullptr;
    QEventLoop* modalLoop_ = nullptr;
};

}  // namespace zt
