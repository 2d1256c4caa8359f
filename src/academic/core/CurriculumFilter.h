#pragma once
// The comparison of a curriculum's products with the branch's content folder: for every
// extract row of a checked lesson kind, the product's archive (TPID + ".zip") is looked up
// in one listing of the folder (names without regard to letter case, as the files come
// from Windows) and its size compared with the catalogue's. Each archive is listed once.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace zt {

class Progress;

// Items of the radio group "Фильтр продуктов".
enum class ProductFilter { None = 0, Present = 1, Actual = 2, Missing = 3, MissingOrStale = 4 };

// One row of the extract grid: its twelve columns as the grid shows them.
using CurriculumRow = std::vector<std::string>;

namespace CurriculumColumn {
inline constexpr std::size_t KindId = 7;
inline constexpr std::size_t ProductId = 9;
inline constexpr std::size_t FileSize = 11;
inline constexpr std::size_t Count = 12;
}  // namespace CurriculumColumn

struct FilteredProduct {
    std::string archive;        // TPID + ".zip"
    std::string localSize;      // bytes, empty when the archive is missing
    std::string catalogueSize;  // bytes as the catalogue holds them, empty when unknown
    std::string status;         // "Актуален", "Неактуален" or "Нет в хранилище"

    bool operator==(const FilteredProduct&) const = default;
};

// A comparison that could not go on; lastPath names the file checked last.
class CurriculumFilterError : public std::runtime_error {
public:
    CurriculumFilterError(const std::string& message, std::string lastPath)
        : std::runtime_error(message), lastPath(std::move(lastPath))
    {
    }
    std::string lastPath;
};

struct CurriculumFilterRequest {
    std::set<std::string> checkedKindIds;
    ProductFilter filter = ProductFilter::None;
    bool approximateSize = true;  // "Примерный размер файла (+/-256 байт)"
    std::filesystem::path folder; // the first content folder
};

class CurriculumFilter {
public:
    static constexpr std::int64_t Tolerance = 256;

    // progress runs over the extract rows. Throws CurriculumFilterError for a catalogue
    // size that is not a number or a folder that cannot be listed; the products found so
    // far are then in `found`.
    static void run(const std::vector<CurriculumRow>& extract, const CurriculumFilterRequest& request, Progress& progress,
                    std::vector<FilteredProduct>& found);
    // A size in bytes as the catalogue gives it; none when it is not a whole number.
    static std::optional<std::int64_t> bytes(const std::string& text);
    static bool withinTolerance(std::int64_t local, std::int64_t catalogue, bool approximate);
};

}  // namespace zt
