/*
 * Collects key=value lines in the order add is called and writes them through
 * TextFile::writeLines; add checks each value before storing it.
 */
#include "common/KeyValueWriter.h"

#include "common/TextCodec.h"
#include "common/TextFile.h"

namespace zt {

KeyValueWriter& KeyValueWriter::add(const std::string& key, const std::string& value)
{
    // Only the value is checked; the key is joined as given.
    if (value.find_first_of("\r\n") != std::string::npos)
        throw KeyValueError("Значение \"" + key +
                            "\" содержит перевод строки, а в файле настроек значение занимает одну строку. "
                            "Уберите перевод строки из значения.");
    if (auto character = TextCodec::firstOutsideCp1251(value))
        throw KeyValueError("Значение \"" + key + "\" содержит символ \"" + *character +
                            "\", которого нет в кодировке Windows-1251 файла настроек. Замените этот символ.");
    // A refused value throws before this, leaving lines_ unchanged; returning *this lets calls
    // chain.
    lines_.push_back(key + "=" + value);
    return *this;
}

void KeyValueWriter::write(const std::filesystem::path& path, mode_t mode) const
{
    TextFile::writeLines(path, lines_, mode);
}

}  // namespace zt
