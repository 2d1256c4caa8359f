/*
 * Lists one folder's regular files into a map from case-folded name to stored name. The listing is
 * made on the first find, and add puts in names the caller writes later.
 */
#include "content/core/FolderIndex.h"

#include "content/core/ProductFileName.h"

namespace zt {

FolderIndex::FolderIndex(std::filesystem::path folder) : folder_(std::move(folder)) {}

void FolderIndex::load()
{
    // loaded_ is set before listing, so an unreadable folder is not tried again and lookups simply
    // find nothing.
    loaded_ = true;
    std::error_code error;
    std::filesystem::directory_iterator it(folder_, error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        std::error_code typeError;
        // An entry whose type cannot be read is skipped rather than ending the listing.
        if (it->is_regular_file(typeError))
            add(it->path().filename().string());
    }
}

std::optional<std::string> FolderIndex::find(const std::string& name)
{
    if (!loaded_)
        load();
    auto it = names_.find(ProductFileName::folded(name));
    if (it == names_.end())
        return std::nullopt;
    return it->second;
}

// emplace keeps the first spelling when two names fold to the same key, including a name added
// before the folder was loaded.
void FolderIndex::add(const std::string& name) { names_.emplace(ProductFileName::folded(name), name); }

}  // namespace zt
