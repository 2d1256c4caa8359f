/*
 * Reads and writes the search list file as plain text. Parsing finds each <Search>…</Search> block
 * in turn and pulls its fields with element, which matches a tag by name, skips the tag's
 * attributes and decodes the five XML entities. Composing writes a fixed header and footer and one
 * block per entry, with every value passed through escape. The two directions match, so a composed
 * file parses back to the same entries, apart from dropped control characters.
 */
#include "content/core/AdlSearchFile.h"

#include <string_view>

namespace zt {
namespace {

// The text of the first <tag ...>value</tag> inside block, entities &amp; &lt; &gt; &quot;
// &apos; decoded; empty when the tag is missing or not closed.
std::string element(std::string_view block, std::string_view tag)
{
    const std::string open = "<" + std::string(tag);
    std::size_t at = block.find(open);
    // A match only counts when the name ends there, so looking for "<MinSize" does not stop inside
    // "<MinSizeX>".
    while (at != std::string_view::npos) {
        // At the very end of the block there is no next character, and '\0' makes that position
        // fail the test.
        const char next = at + open.size() < block.size() ? block[at + open.size()] : '\0';
        if (next == '>' || next == ' ' || next == '\t')
            break;
        at = block.find(open, at + 1);
    }
    if (at == std::string_view::npos)
        return {};
    // The first '>' after the name closes the opening tag, so attributes such as RegEx="0" are
    // stepped over.
    const std::size_t start = block.find('>', at);
    if (start == std::string_view::npos)
        return {};
    const std::size_t end = block.find("</" + std::string(tag) + ">", start);
    if (end == std::string_view::npos)
        return {};
    const std::string_view raw = block.substr(start + 1, end - start - 1);
    std::string value;
    // Each entity is replaced by one character and i jumps past it. For example "a&amp;lt;b" gives
    // "a&lt;b", not "a<b". Any other '&' sequence, such as a numeric reference, is copied
    // unchanged.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        static const std::pair<std::string_view, char> entities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool decoded = false;
        for (const auto& [name, ch] : entities)
            if (raw.substr(i, name.size()) == name) {
                value += ch;
                i += name.size() - 1;
                decoded = true;
                break;
            }
        if (!decoded)
            value += raw[i];
    }
    return value;
}

}  // namespace

std::vector<AdlSearchEntry> AdlSearchFile::parse(const std::string& text)
{
    std::vector<AdlSearchEntry> entries;
    std::size_t from = 0;
    while (true) {
        const std::size_t begin = text.find("<Search>", from);
        if (begin == std::string::npos)
            break;
        const std::size_t end = text.find("</Search>", begin);
        if (end == std::string::npos)
            break;
        // The block runs up to the closing tag but does not include it, which is enough because
        // every field is looked up inside it.
        const std::string_view block(text.data() + begin, end - begin);
        AdlSearchEntry entry{element(block, "SearchString"), element(block, "DestDirectory"),
                             element(block, "IsActive"),     element(block, "MinSize"),
                             element(block, "MaxSize"),      element(block, "IsAutoQueue")};
        if (!entry.searchString.empty())
            entries.push_back(std::move(entry));
        // Searching resumes after the 9 characters of "</Search>", so each block is read once.
        from = end + 9;
    }
    return entries;
}

std::string AdlSearchFile::escape(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default:
            // Control characters cannot stand in an XML 1.0 document at all.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                escaped += c;
        }
    }
    return escaped;
}

std::string AdlSearchFile::compose(const std::vector<AdlSearchEntry>& entries)
{
    std::string text;
    const auto line = [&text](const std::string& content) { text += content + "\r\n"; };
    const auto value = [&line](const char* tag, const std::string& content) {
        line(std::string("\t\t\t<") + tag + ">" + escape(content) + "</" + tag + ">");
    };
    line("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>");
    line("<ADLSearch>");
    line("\t<SearchGroup>");
    for (const AdlSearchEntry& entry : entries) {
        line("\t\t<Search>");
        // This line is written by hand because the value helper cannot add the RegEx attribute.
        line("\t\t\t<SearchString RegEx=\"0\">" + escape(entry.searchString) + "</SearchString>");
        value("SourceType", "Filename");
        value("DestDirectory", entry.group);
        value("IsActive", entry.active);
        // If either size is set, all three size lines are written together, and an unset one is
        // written as an empty element.
        if (!entry.maxSize.empty() || !entry.minSize.empty()) {
            value("MaxSize", entry.maxSize);
            value("MinSize", entry.minSize);
            value("SizeType", "B");
        }
        value("IsAutoQueue", entry.autoQueue);
        line("\t\t</Search>");
    }
    line("\t</SearchGroup>");
    line("</ADLSearch>");
    return text;
}

}  // namespace zt
