#pragma once
// The tab "Пути Windows" of the settings window: the path map (a Windows drive or share
// prefix and the folder of this computer for it), the shares mounted on this computer
// (mapped without a setting, shown read-only) and the Windows paths of the settings that
// nothing maps yet. Edits change the settings model at once, so modules use the new map
// before it is saved.

#include <QWidget>

#include <functional>
#include <vector>

#include "config/core/PathMapEntry.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace zt {

struct AppContext;
class SettingsService;

class PathMapPage : public QWidget {
    Q_OBJECT
public:
    // Asks for a local folder (the folder dialog; tests put their own answer in).
    using FolderChooser = std::function<QString(const QString& start)>;

    PathMapPage(AppContext& context, SettingsService& service, QWidget* parent = nullptr);

    // Shows the model's map when it changed elsewhere (a load), the mounts and what is unmapped.
    void refresh();
    void refreshMounts();

    void addRow(const PathMapEntry& entry = {});
    void removeCurrentRow();
    // "Выбрать папку...": the local folder of the current row.
    void chooseFolder();
    void setFolderChooser(FolderChooser chooser) { chooser_ = std::move(chooser); }

    QTableWidget& map() { return *map_; }
    QTableWidget& mounts() { return *mounts_; }
    QListWidget& unmapped() { return *unmapped_; }

private:
    QWidget* buildMap();
    QWidget* buildMounts();
    QWidget* buildUnmapped();
    // The table's complete rows into the model; faulty rows are marked and left out.
    void tableToModel();
    void modelToTable();
    void showUnmapped();
    std::vector<PathMapEntry> rows() const;

    AppContext& context_;
    SettingsService& service_;
    QTableWidget* map_ = nullptr;
    QTableWidget* mounts_ = nullptr;
    QListWidget* unmapped_ = nullptr;
    QLabel* unmappedTitle_ = nullptr;
    QLabel* mountsNote_ = nullptr;
    FolderChooser chooser_;
    bool filling_ = false;
};

}  // namespace zt
