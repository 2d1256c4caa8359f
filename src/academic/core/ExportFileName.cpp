/*
 * Turns a typed or database name into a file name by replacing path characters and then appending
 * the extension.
 */
#include "academic/core/ExportFileName.h"

#include "common/TextTrim.h"

namespace zt {

std::string ExportFileName::make(const std::string& name, const std::string& extension)
{
    if (trimmedText(name).empty())
        throw ExportFileNameError(EmptyMessage);
    std::string safe = name;
    for (char& c : safe)
        if (c == '/' || c == '\\' || c == ':' || c == '\0')
            c = '_';
    return safe + extension;
}

}  // namespace zt
