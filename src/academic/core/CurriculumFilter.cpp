/*
 * Compares a curriculum extract with a content folder. It lists the folder once into a map from
 * case-folded file names to sizes, then walks the extract rows and keeps those with a product ID
 * whose lesson kind is checked. Each archive name is handled only once. Its catalogue size is
 * parsed, and judge decides from the filter and the size match whether to list it. Results are
 * appended to the caller's vector as they are found, so they survive a stop request or a thrown
 * error.
 */
#include "academic/core/CurriculumFilter.h"

#include <charconv>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/Progress.h"

namespace zt {
namespace {

// Lowers ASCII A–Z only; every other byte, including those of UTF-8 Cyrillic, is left as is.
std::string folded(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// The sizes of the folder's regular files by folded name, from one listing. A missing
// folder holds nothing.
std::unordered_map<std::string, std::int64_t> listSizes(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::unordered_map<std::string, std::int64_t> sizes;
    std::error_code error;
    // An existence check that fails with an error counts as a missing folder, so every archive is
    // then reported as absent.
    if (!fs::exists(folder, error))
        return sizes;
    fs::directory_iterator it(folder, error);
    for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code entryError;
        // Entries that are not regular files, or whose size cannot be read, are skipped instead of
        // failing the listing.
        if (!it->is_regular_file(entryError))
            continue;
        const auto size = it->file_size(entryError);
        if (!entryError)
            sizes.emplace(folded(it->path().filename().string()), static_cast<std::int64_t>(size));
    }
    // Only an error while iterating throws, and then the folder itself is named as the last path.
    if (error)
        throw CurriculumFilterError("Не удалось прочитать папку " + folder.string() + ": " + error.message(),
                                    folder.string());
    return sizes;
}

// The product as the filter lists it, or none when the filter leaves it out.
std::optional<FilteredProduct> judge(ProductFilter filter, const std::string& archive, std::optional<std::int64_t> local,
                                     const std::string& catalogue, bool within)
{
    const std::string localText = local ? std::to_string(*local) : std::string();
    // within is true only when both sizes are known, so a present archive with no catalogue size
    // counts as "Неактуален" under Present and MissingOrStale and is dropped by Actual.
    switch (filter) {
    case ProductFilter::None: return std::nullopt;
    case ProductFilter::Present:
        if (!local)
            return std::nullopt;
        return FilteredProduct{archive, localText, catalogue, within ? "Актуален" : "Неактуален"};
    case ProductFilter::Actual:
        if (!local || !within)
            return std::nullopt;
        return FilteredProduct{archive, localText, catalogue, "Актуален"};
    case ProductFilter::Missing:
        if (local)
            return std::nullopt;
        return FilteredProduct{archive, {}, catalogue, "Нет в хранилище"};
    case ProductFilter::MissingOrStale:
        if (!local)
            return FilteredProduct{archive, {}, catalogue, "Нет в хранилище"};
        if (within)
            return std::nullopt;
        return FilteredProduct{archive, localText, catalogue, "Неактуален"};
    }
    // Reached only for a value outside the enumerators handled above.
    return std::nullopt;
}

// Gives an empty string for a column past a short row's end, so such a row counts as having no
// product ID and is skipped.
const std::string& cell(const CurriculumRow& row, std::size_t column)
{
    static const std::string empty;
    return column < row.size() ? row[column] : empty;
}

}  // namespace

// The whole text must be a number: empty text, spaces, a leading '+' or a value that overflows
// int64 give nullopt, while "-5" is accepted.
std::optional<std::int64_t> CurriculumFilter::bytes(const std::string& text)
{
    std::int64_t value = 0;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || at != text.data() + text.size())
        return std::nullopt;
    return value;
}

// An exact match always passes; with approximate set the bounds are inclusive, so for a catalogue
// size of 1000 a local size of 1256 passes and 1257 does not.
bool CurriculumFilter::withinTolerance(std::int64_t local, std::int64_t catalogue, bool approximate)
{
    if (local == catalogue)
        return true;
    return approximate && catalogue - Tolerance <= local && local <= catalogue + Tolerance;
}

void CurriculumFilter::run(const std::vector<CurriculumRow>& extract, const CurriculumFilterRequest& request,
                           Progress& progress, std::vector<FilteredProduct>& found)
{
    const auto sizes = listSizes(request.folder);
    std::unordered_set<std::string> seen;
    progress.setMaximum(static_cast<std::int64_t>(extract.size()));
    for (std::size_t r = 0; r < extract.size(); ++r) {
        // The stop flag is checked every 64 rows. Returning here leaves the progress at its last
        // update, not at the end.
        if (r % 64 == 0) {
            if (progress.stopRequested())
                return;
            progress.setPosition(static_cast<std::int64_t>(r));
        }
        const CurriculumRow& row = extract[r];
        const std::string& tpid = cell(row, CurriculumColumn::ProductId);
        if (tpid.empty() || !request.checkedKindIds.count(cell(row, CurriculumColumn::KindId)))
            continue;
        const std::string archive = tpid + ".zip";
        // Duplicates are dropped before the catalogue size is parsed, so a later row's bad size
        // for an archive already seen never throws.
        if (!seen.insert(folded(archive)).second)
            continue;
        const std::string& catalogue = cell(row, CurriculumColumn::FileSize);
        const auto catalogueSize = bytes(catalogue);
        // An empty catalogue size just means the size is unknown; only non-empty text that is not
        // a number throws, naming the archive's path in the folder.
        if (!catalogue.empty() && !catalogueSize)
            throw CurriculumFilterError("Размер по каталогу не число: \"" + catalogue + "\"",
                                        (request.folder / archive).string());
        const auto at = sizes.find(folded(archive));
        const std::optional<std::int64_t> local =
            at == sizes.end() ? std::nullopt : std::optional<std::int64_t>(at->second);
        const bool within = local && catalogueSize && withinTolerance(*local, *catalogueSize, request.approximateSize);
        if (auto product = judge(request.filter, archive, local, catalogue, within))
            found.push_back(std::move(*product));
    }
    progress.setPosition(static_cast<std::int64_t>(extract.size()));
}

}  // namespace zt
