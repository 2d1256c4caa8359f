/*
 * Puts the download window's import and export commands into its menu bar and pop-up menu, and
 * runs them. Each import clears the list, reads through a content/core reader inside a
 * BackgroundJob call, and hands the result back through the Window hooks. Each export takes the
 * current list from the hooks and writes it inside a BackgroundJob call. Every import returns at
 * once while busy_ is set, and busy_ is set for the TPRequest and database imports. refresh uses
 * busy_, together with the operating mode, to enable the database items.
 */
#include "content/ui/ProductListMenus.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTextBlock>
#include <QTextCursor>

#include "common/PathText.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "content/core/ProductListExport.h"
#include "content/core/ProductListText.h"
#include "content/core/TpRequestFile.h"
#include "content/ui/TransferGauges.h"
#include "platform/libxml/LibXmlElementReader.h"
#include "widgets/BackgroundJob.h"
#include "widgets/LogPane.h"

namespace zt {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

// The marker the download window keeps as its current file while an import runs, so that
// "Стоп" deletes no file.
const char* const WaitingListMarker = "-Лист ожидания-";

// The menu bar's items carry their accelerators on different characters ("&2011-2",
// "2&011-9", "20&12-2", "2012-&9").
std::string seasonCaption(ImportSeason season, std::size_t index, bool accelerated)
{
    // Season 2012-9 at index 3 gives "2012-9" with "&" inserted at position 5, so "2012-&9". Items
    // from index 4 on, and all pop-up items, get no accelerator.
    std::string text = std::to_string(season.year) + "-" + std::to_string(season.month);
    static const std::size_t at[] = {0, 1, 2, 5};
    if (accelerated && index < std::size(at))
        text.insert(at[index], "&");
    return text;
}

}  // namespace

// The window is the Qt parent, so it deletes this object. The XML reader is made once here and
// reused by every TPRequest import.
ProductListMenus::ProductListMenus(AppContext& context, LogPane& log, TransferGauges& gauges, QWidget& window,
                                   Window hooks)
    : QObject(&window),
      context_(context),
      log_(log),
      gauges_(gauges),
      window_(window),
      hooks_(std::move(hooks)),
      xml_(std::make_unique<LibXmlElementReader>())
{
}

ProductListMenus::~ProductListMenus() = default;

void ProductListMenus::addTo(QMenuBar& bar, QMenu& popup)
{
    // The menu bar and the pop-up get the same commands. The closing refresh gives the pop-up-only
    // export item its caption, since that item is created empty, and sets the database items'
    // enabled state.
    fillImportMenu(*bar.addMenu(QStringLiteral("Импорт")), false);
    fillExportMenu(*bar.addMenu(QStringLiteral("Экспорт")), false);
    popup.addSeparator();
    fillImportMenu(popup, true);
    popup.addSeparator();
    fillExportMenu(popup, true);
    refresh();
}

void ProductListMenus::fillImportMenu(QMenu& menu, bool popup)
{
    menu.addAction(popup ? QStringLiteral("Импорт из TPRequest.xml") : QStringLiteral("Импорт из &TPRequest.xml"), this,
                   [this] {
                       const auto file = askOpen(QStringLiteral("XML файлы (*.xml)"), QStringLiteral("Укажите файл TPRequest.xml"));
                       if (!file.empty())
                           importTpRequest(file);
                   });
    // These three actions are kept so that refresh can enable or disable them; the season items
    // below are not kept.
    databaseImports_.push_back(menu.addAction(QStringLiteral("Импорт из мешка листа ожидания (все возможные продукты)"),
                                              this, [this] { importCatalogue(false); }));
    databaseImports_.push_back(
        menu.addAction(QStringLiteral("Импорт из мешка листа ожидания с пропуском существующих файлов"), this,
                       [this] { importCatalogue(true); }));
    databaseImports_.push_back(menu.addAction(QStringLiteral("Импорт из листа ожидания (нужные на текущий момент)"), this,
                                              [this] { importWaitingList(); }));
    QMenu* seasons = menu.addMenu(popup ? QStringLiteral("Импорт требуемых продуктов за...") : QStringLiteral("Импорт за сезон..."));
    const auto& list = ProductListImport::seasons();
    for (std::size_t i = 0; i < list.size(); ++i)
        seasons->addAction(qt(seasonCaption(list[i], i, !popup)), this, [this, season = list[i]] { importSeason(season); });
    menu.addAction(QStringLiteral("Импорт из текстового файла"), this, [this] {
        const auto file = askOpen(QStringLiteral("TXT файлы (*.txt)"), QString());
        if (!file.empty())
            importText(file);
    });
}

void ProductListMenus::fillExportMenu(QMenu& menu, bool popup)
{
    menu.addAction(QStringLiteral("Экспорт в файл ADLSearch.xml для ADL поиска в DC++"), this, [this] { exportAdl(); });
    if (popup)
        fileZillaExports_.push_back(menu.addAction(QString(), this, [this] {
            const auto file = askSave(QStringLiteral("XML файлы (*.xml)"));
            if (!file.empty())
                exportFileZilla(file);
        }));
    menu.addAction(QStringLiteral("Экспорт в текстовый файл"), this, [this] {
        const auto file = askSave(QStringLiteral("TXT файлы (*.txt)"));
        if (!file.empty())
            exportText(file);
    });
}

void ProductListMenus::refresh()
{
    // The caption is rebuilt from the settings on each refresh, so a changed server setting shows
    // after the next call.
    const QString caption = QStringLiteral("Экспорт в файл FileZilla.xml для загрузки задания через FileZilla с ") +
                            qt(context_.settings.serverFtpIsot) + QStringLiteral("\\forsend");
    for (QAction* action : fileZillaExports_)
        action->setText(caption);
    // The database items stay disabled in Home mode and while an import runs.
    const bool home = context_.session.operatingMode == OperatingModeName::Home;
    for (QAction* action : databaseImports_)
        action->setEnabled(!home && !busy_);
}

std::filesystem::path ProductListMenus::askOpen(const QString& filter, const QString& title)
{
    // The dialog opens in the program folder. A cancelled dialog returns an empty path, which
    // every caller treats as no command.
    const QString file = QFileDialog::getOpenFileName(&window_, title, qt(context_.programFolder.string()), filter);
    return file.isEmpty() ? std::filesystem::path() : std::filesystem::path(file.toStdString());
}

std::filesystem::path ProductListMenus::askSave(const QString& filter)
{
    const QString file = QFileDialog::getSaveFileName(&window_, QString(), qt(context_.programFolder.string()), filter);
    return file.isEmpty() ? std::filesystem::path() : std::filesystem::path(file.toStdString());
}

void ProductListMenus::importTpRequest(const std::filesystem::path& file)
{
    if (busy_)
        return;
    // The list is emptied first. When the read throws, codes stays empty, so the list ends empty.
    hooks_.setLines({});
    log_.addLine("Загружаем список из: " + file.string());
    busy_ = true;
    hooks_.setBusy(true, false);
    gauges_.begin();
    TpRequestCodes codes;
    std::string failure;
    try {
        // Every exception from the read, such as the system_error for a file that cannot be
        // opened, is kept as text. It is reported only after the gauges and the busy state are
        // reset.
        codes = BackgroundJob::runInteractive([&] { return TpRequestFile::read(*xml_, file, gauges_); });
    } catch (const std::exception& error) {
        failure = error.what();
    }
    gauges_.setPosition(0);
    gauges_.end();
    busy_ = false;
    hooks_.setBusy(false, false);
    // Codes read before a stop or a broken spot are still put in the list and counted in the log.
    hooks_.setLines(codes.files);
    for (const auto& refused : codes.refused)
        log_.addLine("Пропускаем элемент TPID без кода продукта: \"" + refused + "\"");
    log_.addLine("Найдено " + std::to_string(codes.files.size()) + " файлов.");
    // A thrown error wins over a stop, and a stop wins over an incomplete read. A stop sends
    // nothing to the event log; every other outcome sends one line.
    if (!failure.empty()) {
        log_.addLine("Не удалось прочитать файл: " + failure);
        context_.events.sendlog("Не смог импортировать список ZIP из файла TPRequest.xml.");
    } else if (codes.outcome.stopped) {
        log_.addLine(ProductListImport::StoppedLine);
    } else if (!codes.outcome.complete) {
        log_.addLine("Файл прочитан не полностью (обрезан или испорчен), строка " + std::to_string(codes.outcome.line) +
                     ": " + codes.outcome.error + ". Список содержит коды, прочитанные до ошибки.");
        context_.events.sendlog("Не смог полностью импортировать список ZIP из файла TPRequest.xml.");
    } else {
        context_.events.sendlog("Успешно импортировал список ZIP из файла TPRequest.xml.");
    }
}

void ProductListMenus::importText(const std::filesystem::path& file)
{
    if (busy_)
        return;
    hooks_.setLines({});
    log_.addLine("Загружаем список из: " + file.string());
    // The text import sets no busy state and uses no gauges. Its errors reach only the log, and
    // the list then stays empty.
    try {
        hooks_.setLines(BackgroundJob::run([&] { return ProductListText::read(file); }));
    } catch (const std::exception& error) {
        log_.addLine(error.what());
    }
}

void ProductListMenus::runDatabaseImport(const std::function<std::vector<std::string>(ProductListImport&)>& work)
{
    if (busy_)
        return;
    hooks_.setLines({});
    // busy_ is set before refresh, so the database items stay disabled for the whole run.
    busy_ = true;
    refresh();
    hooks_.setBusy(true, true);
    gauges_.begin();
    gauges_.showFile(WaitingListMarker);
    ProductListImport import(context_, log_, gauges_);
    import.setCountLine([this](const std::string& line) { replaceLastLogLine(line); });
    std::vector<std::string> names;
    try {
        // On an exception, names stays empty, so the list is left empty and the message is logged.
        names = BackgroundJob::runInteractive([&] { return work(import); });
    } catch (const std::exception& error) {
        log_.addLine(error.what());
    }
    gauges_.showFile({});
    gauges_.setPosition(0);
    gauges_.end();
    // busy_ is cleared before the closing refresh, which enables the database items again.
    busy_ = false;
    hooks_.setLines(names);
    hooks_.setBusy(false, true);
    refresh();
}

// The running count of an import renews the pane's last line (on the UI thread, behind the
// lines queued before it).
void ProductListMenus::replaceLastLogLine(const std::string& line)
{
    // The change is queued to the pane's thread. The cursor selects the last block from its start
    // to its end, and insertText replaces that selection, so the last line's text is swapped
    // rather than appended to.
    QMetaObject::invokeMethod(
        &log_,
        [pane = &log_, text = QString::fromStdString(line)] {
            QTextCursor cursor(pane->document()->lastBlock());
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.insertText(text);
        },
        Qt::QueuedConnection);
}

void ProductListMenus::importCatalogue(bool skipPresent)
{
    runDatabaseImport([skipPresent](ProductListImport& import) { return import.catalogue(skipPresent); });
}

void ProductListMenus::importWaitingList()
{
    runDatabaseImport([](ProductListImport& import) { return import.waitingList(); });
}

void ProductListMenus::importSeason(ImportSeason season)
{
    runDatabaseImport([season](ProductListImport& import) { return import.season(season); });
}

void ProductListMenus::exportText(const std::filesystem::path& typed)
{
    // The list is taken from the window on this thread, before the background call.
    const auto lines = hooks_.lines();
    ProductListExport exporter(context_, log_);
    BackgroundJob::run([&] { return exporter.saveText(ProductListText::withExtension(typed, ".txt"), lines); });
}

void ProductListMenus::exportAdl()
{
    // This export asks for no file name; the entries are made from the current list.
    const auto entries = ProductListExport::downloadEntries(hooks_.lines());
    ProductListExport exporter(context_, log_);
    BackgroundJob::run([&] { return exporter.saveAdl(entries, "Сохранил список нужных файлов в ADLSearch.xml"); });
}

void ProductListMenus::exportFileZilla(const std::filesystem::path& typed)
{
    const auto lines = hooks_.lines();
    // The download folder is first mapped to a local path. When the mapping reports a problem, it
    // is logged and nothing is written.
    const PathMapping mapped = context_.localPath(hooks_.downloadFolder());
    if (!mapped.ok()) {
        log_.addLine(mapped.problem());
        return;
    }
    const std::string folder = CheckPath(mapped.path);
    ProductListExport exporter(context_, log_);
    BackgroundJob::run(
        [&] { return exporter.saveFileZilla(ProductListText::withExtension(typed, ".xml"), lines, folder); });
}

}  // namespace zt
