/*
 * Turns names into file names. fromTexts replaces each separator character with "_". typed and
 * withExtension first refuse a name that trims to empty, and typed also refuses any separator
 * instead of replacing it.
 */
#include "academic/core/PageFileName.h"

#include "common/TextTrim.h"

namespace zt {
namespace {

bool separator(char c)
{
    return c == '/' || c == '\\' || c == ':' || c == '\0';
}

}  // namespace

std::string PageFileName::fromTexts(const std::string& name)
{
    std::string safe = name;
    // Characters are replaced in place, so the length is kept: "А/Б:В" becomes "А_Б_В".
    for (char& c : safe)
        if (separator(c))
            c = '_';
    return safe;
}

std::string PageFileName::withExtension(const std::string& name, const std::string& extension)
{
    if (trimmedText(name).empty())
        throw PageFileNameError("Не указано имя файла.");
    return fromTexts(name) + extension;
}

std::string PageFileName::typed(const std::string& name)
{
    if (trimmedText(name).empty())
        throw PageFileNameError("Не указано имя файла.");
    for (char c : name)
        if (separator(c))
            throw PageFileNameError("Имя файла не может содержать символы \"/\", \"\\\" и \":\".");
    return name;
}

}  // namespace zt
