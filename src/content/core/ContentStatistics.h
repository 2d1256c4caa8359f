#pragma once
// Content statistics: which products of the branch's catalogue are missing from a content
// folder, and which products of chosen kinds the catalogue holds. Runs on a worker thread;
// lines go to the window's log pane, the position to the gauge, Stop is honoured between
// products.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zt {

struct AppContext;
class LogSink;
class Progress;

struct ProductKind {
    std::string name;
    std::string id;  // TPKINDID
    bool operator==(const ProductKind&) const = default;
};

struct CatalogueProduct {
    std::string tpid, kindId, code, fileSize;
    bool operator==(const CatalogueProduct&) const = default;
};

struct MissingProducts {
    std::vector<std::string> files;  // "<TPID>.zip" missing from the folder, in the catalogue's order
    std::int64_t found = 0;          // products of the catalogue ("Найдено записей:")
    std::int64_t processed = 0;      // products tested before the end or Stop
    std::int64_t present = 0;        // products found in the folder
    bool stopped = false;
    bool failed = false;
};

class ContentStatistics {
public:
    static constexpr const char* ListingFailedLine =
        "Не удалось выгрузить лист ожидания. Проверьте строку подключения к dbProgressRegister в Настройках.";

    ContentStatistics(AppContext& context, LogSink& log, Progress& progress);

    // The kind names the button "Использумые типы занятий" checks.
    static const std::vector<std::string>& kindsInUse();

    static std::string kindsStatement();
    static std::string productsStatement();
    // The catalogue of converted products with a file of type 1, narrowed to the kinds
    // given (none: every kind). Its "--" comments end at their line ends, so the lines
    // must reach the server as lines.
    static std::string catalogueStatement(const std::vector<std::string>& kindIds);

    // The product kinds of the dictionary, by name. Throws on failure.
    std::vector<ProductKind> loadKinds();
    // "Импорт по каталогу с пропуском существующих файлов" for the folder chosen.
    MissingProducts missingProducts(const std::string& folder);
    // "Получить писок продуктов". Throws on failure.
    std::vector<CatalogueProduct> catalogue(const std::vector<std::string>& kindIds);

private:
    std::string connection(const char* database) const;

    AppContext& context_;
    LogSink& log_;
    Progress& progress_;
};

}  // namespace zt
