/*
 * Reads and writes product lists as text files and fixes up the typed file name. Reading checks
 * that the path is a regular file no larger than LargestFile before TextFile reads its lines. Its
 * own failures are turned into std::runtime_error with the file named.
 */
#include "content/core/ProductListText.h"

#include <stdexcept>
#include <system_error>

#include "common/TextFile.h"
#include "content/core/ProductFileName.h"

namespace zt {

std::vector<std::string> ProductListText::read(const std::filesystem::path& file)
{
    std::error_code error;
    // An error from is_regular_file makes it return false, so an unreadable path is reported the
    // same way as a folder or device.
    if (!std::filesystem::is_regular_file(file, error))
        throw std::runtime_error("Не удалось прочитать список: " + file.string() + " не является файлом.");
    const auto size = std::filesystem::file_size(file, error);
    // A failed size query is refused like an oversized file; LargestFile is 16 MiB.
    if (error || size > LargestFile)
        throw std::runtime_error("Не удалось прочитать список: файл " + file.string() +
                                 " слишком велик для списка продуктов.");
    try {
        return TextFile::readLines(file);
    } catch (const std::system_error& failure) {
        throw std::runtime_error("Не удалось прочитать список из файла " + file.string() + ": " + failure.what());
    }
}

void ProductListText::write(const std::filesystem::path& file, const std::vector<std::string>& names)
{
    TextFile::writeLines(file, names);
}

std::filesystem::path ProductListText::withExtension(const std::filesystem::path& typed, const std::string& extension)
{
    // Only the last path component is tested, so a dot in a folder name does not count as an
    // extension.
    const std::string name = typed.filename().string();
    // The strict > means a bare ".txt" is not taken as having the extension and becomes
    // ".txt.txt". "list.TXT" is kept as is when sameName ignores case.
    if (name.size() > extension.size() &&
        ProductFileName::sameName(name.substr(name.size() - extension.size()), extension))
        return typed;
    std::filesystem::path result = typed;
    result += extension;
    return result;
}

}  // namespace zt
