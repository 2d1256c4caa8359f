/*
 * Drives the program's self-update from the central database and the update fetcher. checkVersion
 * (automatic) and activate (manual) both call fetchLatestVersion, which stores the server's
 * version text in latest_, and then selectChangeList, which queries and shows a change list.
 * newVersionExists compares latest_ with the running version, so it means nothing until a fetch
 * has succeeded. The download methods end in downloadProgram, which fetches the release or beta
 * archive, checks that it arrived, and passes it to offerInstall. offerInstall writes the
 * Update.now marker and then either hands over to the updater at once or leaves the install for
 * the program's exit.
 */
#include "dbservice/core/SelfUpdate.h"

#include <charconv>
#include <exception>
#include <system_error>

#include "common/PathText.h"
#include "common/SqlText.h"
#include "config/core/Addresses.h"
#include "config/core/EventRecorder.h"
#include "dbservice/core/ChangeListPage.h"
#include "dbservice/core/UpdateHandOver.h"
#include "platform/Dialogs.h"
#include "platform/SqlClient.h"

namespace fs = std::filesystem;

namespace zt {
namespace {

// Captions of the information and the error dialogs.
constexpr const char* Message = "Сообщение";
constexpr const char* Failure = "Ошибка";

// Parses the whole text as a decimal int, else returns fallback: "2" gives 2, while "", "abc", "
// 2" and "2x" give fallback, because from_chars accepts no leading blank and its end must reach
// the last character.
int numberOr(const std::string& text, int fallback)
{
    int value = fallback;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : fallback;
}

}  // namespace

SelfUpdate::SelfUpdate(AppContext& context, const std::string& programVersion, long processId)
    : context_(context), version_(ProgramVersionText::split(programVersion)),
      files_{context.programFolder, context.executableFolder}, processId_(processId)
{
}

// Both must hold: the setting is Notify or Automatic, and the session's access level parses to a
// number above 1. A level that is not a whole number counts as 0, so it never allows the check.
bool SelfUpdate::checkAllowed() const
{
    const UpdateMode mode = context_.settings.checkUpdate;
    return (mode == UpdateMode::Notify || mode == UpdateMode::Automatic) &&
           numberOr(context_.session.levelAccess, 0) > 1;
}

std::string SelfUpdate::latestVersionStatement()
{
    return SqlText::joinLines(
        {"Use ZarvelToolKit", "SELECT Version FROM Info Where NameProgram like ", "'ZarvelToolKit'"});
}

std::string SelfUpdate::changeListStatement(ChangeList list) const
{
    // ThisBuild matches rows whose Ver is like the running version, passed through
    // SqlText::likeBody before it goes between the quotes. NewBuild takes rows whose ChangeID is
    // above the running build, passed through SqlText::integer.
    switch (list) {
    case ChangeList::ThisBuild:
        return SqlText::joinLines({"Use ZarvelToolKit",
                                   "SELECT ChangeType, ChangeText,Ver FROM ChangesZarvelToolKit Where Ver like '" +
                                       SqlText::likeBody(version_.current) + "'",
                                   "Order by Ver,ChangeType"});
    case ChangeList::NewBuild:
        return SqlText::joinLines({"Use ZarvelToolKit",
                                   "SELECT ChangeType, ChangeText,Ver FROM ChangesZarvelToolKit WHERE ChangeID > " +
                                       SqlText::integer(version_.build),
                                   "Order by Ver,ChangeType"});
    case ChangeList::Full:
        // Full leaves the switch and uses the statement below, as would any other value: every
        // change, with the first two columns renamed for display.
        break;
    }
    return SqlText::joinLines({"Use ZarvelToolKit",
                               "SELECT ChangeType as Тип_Изменений, ChangeText as Описание_Изменений,Ver FROM "
                               "ChangesZarvelToolKit ",
                               "Order by Ver,ChangeType"});
}

std::string SelfUpdate::serverPath(UpdateChannel channel)
{
    // File-server paths with backslashes; Release picks the stable archive, any other channel the
    // beta one.
    return channel == UpdateChannel::Release ? "ZarvelIK\\ZarvelIK.zip" : "ZarvelIK\\ZarvelIKBeta.zip";
}

std::string SelfUpdate::manualAddress(UpdateChannel channel) const
{
    std::string host = Addresses::load(context_.programFolder).webHost;
    const auto scheme = host.find("://");
    if (scheme != std::string::npos)
        host = host.substr(scheme + 3);
    return "HTTP://" + host + "/" + ForwardSlashes(serverPath(channel));
}

void SelfUpdate::tellCentralFailure(const std::string& error)
{
    context_.dialogs.tell(Failure, DialogIcon::Error,
                          {"Не удалось получить сведения об обновлении с центрального сервера.", "Описание ошибки:",
                           error});
}

bool SelfUpdate::fetchLatestVersion(UpdateView& view)
{
    try {
        const SqlResult result = context_.sql.open(context_.session.centralConnectionString, latestVersionStatement());
        // An empty result becomes an SqlError, so it reaches the same error dialog as a failed
        // query. latest_ changes only on success; after a failure it keeps its previous value.
        if (result.rows.empty() || result.rows.front().empty())
            throw SqlError("в таблице Info нет строки ZarvelToolKit");
        latest_ = result.rows.front().front().text();
    } catch (const std::exception& error) {
        tellCentralFailure(error.what());
        return false;
    }
    view.showLatestVersion(latest_);
    return true;
}

std::size_t SelfUpdate::loadChangeList(ChangeList list, UpdateView& view)
{
    // Rows with fewer than three columns are skipped. After a failed query the error dialog is
    // shown, but the page is still composed from the records collected so far, and their count is
    // returned.
    std::vector<ChangeRecord> records;
    try {
        const SqlResult result = context_.sql.open(context_.session.centralConnectionString, changeListStatement(list));
        for (const SqlRow& row : result.rows) {
            if (row.size() >= 3)
                records.push_back({row[0].text(), row[1].text(), row[2].text()});
        }
    } catch (const std::exception& error) {
        tellCentralFailure(error.what());
    }
    view.showPage(ChangeListPage::compose(records));
    return records.size();
}

void SelfUpdate::selectChangeList(ChangeList list, UpdateView& view)
{
    // Choosing the list already selected sends no query. selected_ is set before loading, so a
    // list whose query failed still counts as selected, and choosing it again does not retry.
    if (selected_ == list)
        return;
    selected_ = list;
    view.showChangeListChoice(list);
    listedChanges_ = loadChangeList(list, view);
}

void SelfUpdate::checkVersion(UpdateView& view, UpdateFetcher& fetcher)
{
    // Without a central server (the local operating mode) there is nobody to ask, and an
    // error box at every start would say nothing new.
    if (!checkAllowed() || context_.session.centralConnectionString.empty() || !fetchLatestVersion(view) ||
        !newVersionExists())
        return;
    // Reached only when the check is allowed, a central connection string exists, the fetch
    // succeeded and latest_ differs as text from the running version; any difference counts, not
    // only a higher one.
    selectChangeList(ChangeList::NewBuild, view);
    view.showNewChanges(listedChanges_);
    // Notify only tells the user. Automatic goes straight to the release download, which still
    // asks before installing.
    if (context_.settings.checkUpdate == UpdateMode::Notify) {
        context_.dialogs.showDialog({Message, DialogIcon::Info,
                                     {"Доступная новая версия программы \"Зарвел-Информационный комплекс\". Вы можете "
                                      "скачать новую версию в \"Меню -> Проверить обновление\"."},
                                     "", "", "Ок"});
        return;
    }
    downloadProgram(UpdateChannel::Release, view, fetcher);
}

void SelfUpdate::activate(UpdateView& view)
{
    view.showPage(ChangeListPage::EmptyPage);
    // The page is cleared on every activation, but the server is asked only while latest_ still
    // holds NotFetched. A declined question or a failed fetch leaves it that way, so the next
    // activation asks again.
    if (latest_ != NotFetched)
        return;
    if (!context_.dialogs.askYesNo(Message, DialogIcon::Question,
                                   {"Требуется подключение к Интернет. Вы хотите продолжить?"}))
        return;
    if (!fetchLatestVersion(view))
        return;
    // The NewBuild list is loaded and shown either way; only showNewChanges waits for a differing
    // version.
    selectChangeList(ChangeList::NewBuild, view);
    if (newVersionExists())
        view.showNewChanges(listedChanges_);
}

SelfUpdate::DownloadResult SelfUpdate::downloadNewVersion(UpdateView& view, UpdateFetcher& fetcher)
{
    // When latest_ differs from the running version, the download starts without a question. When
    // they match, a "no" returns Declined before any file is touched.
    if (!newVersionExists() &&
        !context_.dialogs.askYesNo(Message, DialogIcon::Question,
                                   {"Вы уже имеете самую посленюю выложенную версию. Перекачать архив? "}))
        return DownloadResult::Declined;
    return downloadProgram(UpdateChannel::Release, view, fetcher);
}

SelfUpdate::DownloadResult SelfUpdate::downloadBeta(UpdateView& view, UpdateFetcher& fetcher)
{
    if (!context_.dialogs.askYesNo(
            Message, DialogIcon::Question,
            {"Бета версия является не стабильной и предназначена для тестирования или использования новых функций "
             "программы, которых нет в стабильной версии. Закачивая эту версию вы обязуетесь сообщать на форуме все "
             "найденные ошибки и недочеты. Закачать бета-версию?"}))
        return DownloadResult::Declined;
    return downloadProgram(UpdateChannel::Beta, view, fetcher);
}

bool SelfUpdate::arrivedWhole(const std::string& localName) const
{
    std::error_code error;
    const fs::path file = context_.file(localName);
    // On failure file_size returns the largest value, which passes "> 0", so the trailing !error
    // is what rejects it. A missing, non-regular or empty file counts as not arrived.
    return fs::is_regular_file(file, error) && fs::file_size(file, error) > 0 && !error;
}

SelfUpdate::DownloadResult SelfUpdate::downloadProgram(UpdateChannel channel, UpdateView& view,
                                                       UpdateFetcher& fetcher)
{
    std::error_code ignored;
    // Removing the old archive first means a file left by an earlier run cannot pass arrivedWhole
    // after a failed fetch.
    fs::remove(files_.archive(), ignored);
    // A true return from fetch counts as failure, and so does a missing or empty file afterwards.
    const bool failed = fetcher.fetch({serverPath(channel)}, {UpdateFiles::ArchiveName}) ||
                        !arrivedWhole(UpdateFiles::ArchiveName);
    const bool release = channel == UpdateChannel::Release;
    if (failed) {
        // Removed again so that no partial archive is left behind.
        fs::remove(files_.archive(), ignored);
        context_.events.sendlog(release ? "Не смог скачать обновление" : "Не смог скачать Бета-Версию");
        context_.dialogs.tell(Failure, DialogIcon::Error,
                              {"Не удалось скачать обновление. Проверьте наличие с Интернетом и настройки вашего "
                               "FireWall.",
                               "Если не можете скачать обновление через программу, попробуйте скачать вручную по "
                               "следующему адресу:",
                               manualAddress(channel)},
                              "Ок");
        return DownloadResult::Failed;
    }
    context_.events.sendlog((release ? "Успешно скачал обновление Зарвел-Информационный комплекс "
                                     : "Успешно скачал бета-версию Зарвел-Информационный комплекс ") +
                            latest_);
    return offerInstall(channel, view);
}

SelfUpdate::DownloadResult SelfUpdate::offerInstall(UpdateChannel channel, UpdateView& view)
{
    // The answer is read as follows: 1 installs now, 3 installs after the program closes, and
    // anything else declines.
    const int answer = context_.dialogs.showDialog(
        {Message, DialogIcon::Question,
         {channel == UpdateChannel::Release ? "Архив с новой версии успешно скачан в папку с программой. "
                                              "Рекомендуется установить данное обновление немедленно."
                                            : "Архив Бета-версии успешно скачан в папку с программой. ",
          "Хотите установить новую версию?"},
         "После закрытия программы", "", "Да"});
    if (answer != 1 && answer != 3)
        return DownloadResult::Declined;
    try {
        // The marker is written before either install path. If writing throws, neither the
        // hand-over nor the at-exit install happens.
        UpdateMarker::write(files_);
    } catch (const std::exception& error) {
        context_.dialogs.tell(Failure, DialogIcon::Error,
                              {"Не удалось записать файл Update.now.", "Описание ошибки:", error.what()});
        return DownloadResult::Failed;
    }
    if (answer == 3)
        return DownloadResult::AtExit;
    const UpdateHandOver::Outcome outcome = UpdateHandOver::start(files_, context_.launcher, processId_, true);
    // Any result but Started turns the reason into one line, which goes to both the event log and
    // an error dialog; the program stays open.
    if (outcome.result != UpdateHandOver::Result::Started) {
        const std::string line = UpdateHandOver::droppedLine(outcome.reason);
        context_.events.sendlog(line);
        context_.dialogs.tell(Failure, DialogIcon::Error, {line});
        return DownloadResult::Failed;
    }
    // The program is ended only after the updater has started.
    view.endProgram();
    return DownloadResult::InstallNow;
}

bool SelfUpdate::downloadLocalBase(UpdateFetcher& fetcher)
{
    std::error_code ignored;
    // Follows the same rule as downloadProgram: remove the old file first, treat a true return
    // from fetch or a missing or empty file as failure, and remove any leftover on failure.
    fs::remove(context_.file(LocalBaseArchive), ignored);
    if (!fetcher.fetch({"ZarvelIK\\LocalBase.zip"}, {LocalBaseArchive}) && arrivedWhole(LocalBaseArchive))
        return true;
    fs::remove(context_.file(LocalBaseArchive), ignored);
    context_.events.sendlog("Не смог скачать локальную базу");
    context_.dialogs.tell(Failure, DialogIcon::Error,
                          {"Не удалось скачать локальную базу. Проверьте наличие с Интернетом и настройки вашего "
                           "FireWall.",
                           "Локальная база осталась прежней."});
    return false;
}

}  // namespace zt
