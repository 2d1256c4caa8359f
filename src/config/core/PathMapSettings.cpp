/*
 * Turns path-map entries and the noticed-path list into escaped Settings.ini values and back. add
 * feeds them to a KeyValueWriter for a full save, while writeNotice edits only the notice line of
 * an existing file. Since escape turns every "|" into an escape, the separator bar is the only bar
 * in an encoded value.
 */
#include "config/core/PathMapSettings.h"

#include "common/KeyLookup.h"
#include "common/KeyValueWriter.h"
#include "common/PercentEscape.h"
#include "common/TextCodec.h"
#include "common/TextFile.h"
#include "common/Utf8.h"

namespace zt {
namespace {

constexpr char Separator = '|';
// writeNotice passes mode 0600, read and write for the owner only.
constexpr mode_t SettingsMode = 0600;

// Length of the UTF-8 character that starts at text[i], or 0 for a byte that starts none.
std::size_t characterLength(const std::string& text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    // Lead bytes 0x80 to 0xC1 start no character and give 0; for the rest, the isValid check on
    // the whole sequence decides. Example: C3 A9 gives 2.
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || i + length > text.size())
        return 0;
    return Utf8::isValid(std::string_view(text).substr(i, length)) ? length : 0;
}

std::vector<std::string> split(const std::string& value)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t bar; (bar = value.find(Separator, start)) != std::string::npos; start = bar + 1)
        parts.push_back(value.substr(start, bar - start));
    parts.push_back(value.substr(start));
    return parts;
}

}  // namespace

std::string PathMapSettings::key(std::size_t index)
{
    // Index 7 gives "PathMap07" and 42 gives "PathMap42"; add never passes 100 or more.
    return std::string("PathMap") + (index < 10 ? "0" : "") + std::to_string(index);
}

std::string PathMapSettings::escape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = characterLength(text, i);
        // Printable ASCII other than "%", "|" and DEL stays literal; a multibyte character stays
        // literal only when Windows-1251 can hold it.
        const bool plainAscii = length == 1 && byte >= 0x20 && byte != 0x7F && byte != '%' && byte != Separator;
        const bool heldByCodePage =
            length > 1 && !TextCodec::firstOutsideCp1251(std::string_view(text).substr(i, length)).has_value();
        if (plainAscii || heldByCodePage) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        // A character that fails both tests has each of its bytes escaped. A stray byte of length
        // 0 is escaped alone, and the scan resumes at the next byte.
        for (std::size_t end = i + (length ? length : 1); i < end; ++i)
            out += PercentEscape::byte(static_cast<unsigned char>(text[i]));
    }
    return out;
}

std::string PathMapSettings::unescape(const std::string& text) { return PercentEscape::decode(text); }

std::string PathMapSettings::encode(const PathMapEntry& entry)
{
    return escape(entry.windowsPrefix) + Separator + escape(entry.localFolder);
}

std::optional<PathMapEntry> PathMapSettings::decode(const std::string& value)
{
    const auto parts = split(value);
    // A well-formed value splits into exactly two non-empty parts.
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty())
        return std::nullopt;
    return PathMapEntry{unescape(parts[0]), unescape(parts[1])};
}

std::string PathMapSettings::noticeValue(const std::vector<std::string>& paths)
{
    std::string value;
    for (const auto& path : paths)
        value += (value.empty() ? "" : std::string(1, Separator)) + escape(path);
    return value;
}

std::vector<std::string> PathMapSettings::noticedPaths(const std::string& value)
{
    std::vector<std::string> paths;
    if (value.empty())
        return paths;
    // Empty parts are skipped, so "a||b" yields two paths and an empty value yields none.
    for (const auto& part : split(value))
        if (!part.empty())
            paths.push_back(unescape(part));
    return paths;
}

void PathMapSettings::add(KeyValueWriter& writer, const std::vector<PathMapEntry>& entries,
                          const std::vector<std::string>& noticed)
{
    // Entries past the hundredth are not written, and the notice line is left out when no path was
    // noticed.
    for (std::size_t i = 0; i < entries.size() && i < MaxEntries; ++i)
        writer.add(key(i), encode(entries[i]));
    if (!noticed.empty())
        writer.add(NoticeKey, noticeValue(noticed));
}

void PathMapSettings::writeNotice(const std::filesystem::path& settingsFile, const std::vector<std::string>& noticed)
{
    std::vector<std::string> lines;
    for (auto& line : TextFile::readLines(settingsFile)) {
        const auto key = KeyLookup::keyOf(line);
        // Every existing notice line is dropped, duplicates included, while lines with no key are
        // kept.
        if (!key || *key != NoticeKey)
            lines.push_back(std::move(line));
    }
    if (!noticed.empty())
        lines.push_back(std::string(NoticeKey) + "=" + noticeValue(noticed));
    TextFile::writeLines(settingsFile, lines, SettingsMode);
}

}  // namespace zt
