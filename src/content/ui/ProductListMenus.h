#pragma once
// The download window's "Импорт" and "Экспорт" commands: its menu bar and the list's
// pop-up menu fill and save the product list through the list readers and writers of
// content/core. Imports from the databases run off the UI thread with the file gauge,
// the log and "Стоп"; the list is hidden while it fills.

#include <QObject>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/core/ProductListImport.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace zt {

struct AppContext;
class LogPane;
class TransferGauges;
class XmlElementReader;

class ProductListMenus : public QObject {
    Q_OBJECT
public:
    // What the commands need of the download window.
    struct Window {
        std::function<std::vector<std::string>()> lines;               // the list, normalised
        std::function<void(const std::vector<std::string>&)> setLines;  // replaces the list
        std::function<void(bool busy, bool hideList)> setBusy;          // "Стоп" in place of the start button
        std::function<std::string()> downloadFolder;                    // `Path`, with its trailing "/"
    };

    ProductListMenus(AppContext& context, LogPane& log, TransferGauges& gauges, QWidget& window, Window hooks);
    ~ProductListMenus() override;

    void addTo(QMenuBar& bar, QMenu& popup);
    // The FileZilla caption (the orders server's address) and the database imports'
    // state in the operating mode "Домашний".
    void refresh();
    bool busy() const { return busy_; }

    // The commands after their file dialogs, also for tests.
    void importTpRequest(const std::filesystem::path& file);
    void importText(const std::filesystem::path& file);
    void importCatalogue(bool skipPresent);
    void importWaitingList();
    void importSeason(ImportSeason season);
    void exportText(const std::filesystem::path& typed);
    void exportAdl();
    void exportFileZilla(const std::filesystem::path& typed);

private:
    void fillImportMenu(QMenu& menu, bool popup);
    void fillExportMenu(QMenu& menu, bool popup);
    std::filesystem::path askOpen(const QString& filter, const QString& title);
    std::filesystem::path askSave(const QString& filter);
    void replaceLastLogLine(const std::string& line);
    void runDatabaseImport(const std::function<std::vector<std::string>(ProductListImport&)>& work);

    AppContext& context_;
    LogPane& log_;
    TransferGauges& gauges_;
    QWidget& window_;
    Window hooks_;
    std::unique_ptr<XmlElementReader> xml_;
    std::vector<QAction*> databaseImports_;
    std::vector<QAction*> fileZillaExports_;
    bool busy_ = false;
};

}  // namespace zt
