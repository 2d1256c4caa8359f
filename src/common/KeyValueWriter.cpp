#include "common/KeyValueWriter.h"

#include "common/TextFile.h"

namespace zt {

KeyValueWriter& KeyValueWriter::add(const std::string& key, const std::string& value)
{
    lines_.push_back(key + "=" + value);
    return *this;
}

void KeyValueWriter::write(const std::filesystem::path& path, mode_t mode) const
{
    TextFile::writeLines(path, lines_, mode);
}

}  // namespace zt
