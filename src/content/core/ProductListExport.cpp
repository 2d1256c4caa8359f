/*
 * Saves a list of product names in three forms: plain text through ProductListText, an
 * ADLSearch.xml for DC++, and a FileZilla queue that holds the order server's login. saveAdl
 * refuses to write while a DC++ process is found. Otherwise it composes the XML once and writes it
 * for the user folder and then the install folder. A missing folder is replaced by the program
 * folder only after the user agrees, and a path already written is not written again. Each outcome
 * is reported in the window log, and success also goes to the event log and a dialog.
 */
#include "content/core/ProductListExport.h"

#include <algorithm>
#include <system_error>

#include "common/AtomicFile.h"
#include "config/core/AppContext.h"
#include "config/core/DcClientFolders.h"
#include "config/core/EventRecorder.h"
#include "content/core/ProductListText.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"

namespace zt {
namespace {

const char* const ClientRunningText =
    "Обнаружено, что у вас открыт DC++. Пожалуйста закройте его для сохранения файла ADLSearch.xml.";
const char* const SavedDialogFirst =
    "Список сохранен. Откройте программу DC++ и выберите любого пользователя для получения с него нужных файлов и "
    "выберите закладку \"Zarvel-IK\". ";
const char* const SavedDialogSecond =
    "Вы можете скачивать сразу с нескольких пользователей, для этого в выбранном файле сделайте \"Поиск "
    "альтернативных источников\".";

bool isFolder(const std::string& folder)
{
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error);
}

}  // namespace

ProductListExport::ProductListExport(AppContext& context, LogSink& log, ClientCheck clientRunning)
    : context_(context), log_(log), clientRunning_(std::move(clientRunning))
{
    // A constructor given an empty check falls back to searching for the DC++ process.
    if (!clientRunning_)
        clientRunning_ = [] { return DcClientProcess::find(); };
}

bool ProductListExport::writeReported(const std::filesystem::path& file, const std::string& bytes, unsigned mode)
{
    log_.addLine("Сохраняем список в: " + file.string());
    try {
        // The mode is passed on to AtomicFile as the new file's permissions: 0644 for
        // ADLSearch.xml, FileZillaQueue::FileMode for the queue. Any exception becomes false,
        // after a log line.
        AtomicFile::write(file, bytes, static_cast<mode_t>(mode));
        return true;
    } catch (const std::exception& error) {
        log_.addLine("Не удалось сохранить файл " + file.string() + ": " + error.what());
        return false;
    }
}

bool ProductListExport::saveText(const std::filesystem::path& file, const std::vector<std::string>& names)
{
    log_.addLine("Сохраняем список в: " + file.string());
    try {
        ProductListText::write(file, names);
    } catch (const std::exception& error) {
        log_.addLine("Не удалось сохранить список: " + std::string(error.what()));
        return false;
    }
    log_.addLine(SavedLine);
    return true;
}

std::vector<AdlSearchEntry> ProductListExport::downloadEntries(const std::vector<std::string>& names)
{
    std::vector<AdlSearchEntry> entries;
    for (const auto& name : names)
        entries.push_back({name, "ZarvelIK", "1", "", "", "0"});
    return entries;
}

ProductListExport::Target ProductListExport::saveAdlCopy(const std::string& folder, const std::string& bytes,
                                                         std::vector<std::filesystem::path>& written)
{
    std::filesystem::path file;
    if (isFolder(folder)) {
        file = std::filesystem::path(folder) / AdlSearchFile::FileName;
    } else {
        // Declining cancels the whole save, and saveAdl then returns false with no further dialog.
        if (!context_.dialogs.askYesNo("Внимание", DialogIcon::Question,
                                       {"Папка " + folder + " не существует.",
                                        "Возможно у вас не установлен DC++ . Сохранить файл в корневую папку ЗАРВЕЛ-ИК?"}))
            return Target::Declined;
        file = context_.programFolder / AdlSearchFile::FileName;
    }
    // Paths are compared as they are built. When both settings give the same folder, or both fall
    // back to the program folder, the second copy is skipped and counts as written.
    if (std::find(written.begin(), written.end(), file) != written.end())
        return Target::Written;  // both folders are the same one
    if (!writeReported(file, bytes, 0644))
        return Target::Failed;
    written.push_back(file);
    return Target::Written;
}

bool ProductListExport::saveAdl(const std::vector<AdlSearchEntry>& entries, const std::string& eventLine)
{
    // The check comes before anything is written. The log line gives the reason: DC++ would
    // overwrite the file when it exits.
    if (const auto client = clientRunning_()) {
        log_.addLine("Файл ADLSearch.xml не сохранен: запущен DC++ (" + client->name + ", процесс " +
                     std::to_string(client->pid) + "), он перезапишет файл при выходе.");
        context_.dialogs.tell("DC++", DialogIcon::Warning, {ClientRunningText}, "OK");
        return false;
    }
    const std::string bytes = AdlSearchFile::compose(entries);
    std::vector<std::filesystem::path> written;
    for (const std::string& folder : {DcClientFolders::userFolder(context_.settings, context_.session),
                                      DcClientFolders::installFolder(context_.settings, context_.session)}) {
        const Target target = saveAdlCopy(folder, bytes, written);
        if (target == Target::Declined)
            return false;
        // A failure at the second folder leaves the first copy already written. Only the success
        // path sends eventLine.
        if (target == Target::Failed) {
            context_.events.sendlog("Не смог сохранить список нужных файлов в ADLSearch.xml");
            context_.dialogs.tell("Ошибка", DialogIcon::Error,
                                  {"Не удалось сохранить файл ADLSearch.xml.", "Подробности в журнале окна."});
            return false;
        }
    }
    log_.addLine(SavedLine);
    context_.events.sendlog(eventLine);
    context_.dialogs.tell("Готово", DialogIcon::Success, {SavedDialogFirst, SavedDialogSecond});
    return true;
}

bool ProductListExport::saveFileZilla(const std::filesystem::path& file, const std::vector<std::string>& names,
                                      const std::string& downloadFolder)
{
    const Settings& settings = context_.settings;
    // The queue carries the order server's address, login and password. This is why it is written
    // with FileZillaQueue::FileMode and why the log warns about the file.
    const std::string bytes = FileZillaQueue::compose(
        {settings.serverFtpIsot, settings.loginFtpIsot, settings.passwordFtpIsot}, downloadFolder, names);
    if (!writeReported(file, bytes, FileZillaQueue::FileMode))
        return false;
    log_.addLine("Список успешно сохранён! Загрузите его с помощью FileZilla.");
    log_.addLine("Файл хранит пароль сервера заказов и доступен только вам: " + file.string());
    return true;
}

}  // namespace zt
