#pragma once
// Filling the download list from the branch databases: every product of the catalogue
// (optionally without those the first content folder holds), the products of the waiting
// list, and the products a season needs. Runs on a worker thread with the log pane, the
// progress and Stop between records; returns the names ("<TPID>.zip") for the list. A
// failed or stopped import never records the success line.

#include <functional>
#include <string>
#include <vector>

namespace zt {

struct AppContext;
class LogSink;
class Progress;

// The season commands of the menus.
struct ImportSeason {
    int year = 0;
    int month = 0;
};

class ProductListImport {
public:
    static constexpr const char* StoppedLine = "Обновление прервано...";

    ProductListImport(AppContext& context, LogSink& log, Progress& progress);

    // Replaces the log pane's last line: the running count "Обработано - N" stays one line.
    // Without it the count is written once more when the walk ends.
    void setCountLine(std::function<void(const std::string& line)> replaceLast) { countLine_ = std::move(replaceLast); }

    std::vector<std::string> catalogue(bool skipPresent);
    std::vector<std::string> waitingList();
    std::vector<std::string> season(ImportSeason season);

    static const std::vector<ImportSeason>& seasons();
    static std::string catalogueStatement();
    static std::string waitingListStatement();
    static std::string seasonStatement(ImportSeason season);

private:
    // The records' TPIDs as names; false when Stop ended the walk.
    bool collect(const std::vector<std::string>& tpids, bool skipPresent, bool countLine,
                 std::vector<std::string>& names);
    // The walk of the waiting list and the season: the record count, the running count and,
    // on Stop, its lines; false when Stop ended it.
    bool walkCounted(const std::vector<std::string>& tpids, std::vector<std::string>& names);
    std::vector<std::string> tpids(const char* database, const std::string& statement);

    AppContext& context_;
    LogSink& log_;
    Progress& progress_;
    std::function<void(const std::string&)> countLine_;
};

}  // namespace zt
