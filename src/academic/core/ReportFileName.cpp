/*
 * Turns a typed or composed name into one a file can carry. Refused bytes become "_", and the text
 * is then passed through Windows-1251 and back, so letters the code page lacks also become "_" and
 * are flagged. distinct first makes each candidate safe and counts the results with letter case
 * folded. A base shared by two or more candidates gets its suffix, and a name still taken gets a
 * numeric counter.
 */
#include "academic/core/ReportFileName.h"

#include <map>
#include <set>

#include "common/TextCodec.h"
#include "common/Utf8.h"

namespace zt {
namespace {

// Separators, control characters and what Windows refuses in a file name.
bool isReplacedByte(unsigned char byte)
{
    // Only single bytes are tested, so the bytes of multi-byte UTF-8 letters (all 0x80 or above)
    // pass through unchanged.
    static const std::string refused = "/\\<>:\"|?*";
    return byte < 0x20 || byte == 0x7F || refused.find(static_cast<char>(byte)) != std::string::npos;
}

}  // namespace

SafeFileName ReportFileName::safe(const std::string& typed)
{
    SafeFileName out;
    std::string plain;
    plain.reserve(typed.size());
    for (char c : typed)
        plain.push_back(isReplacedByte(static_cast<unsigned char>(c)) ? '_' : c);
    // Called once per code point Windows-1251 cannot hold.
    const std::string bytes = TextCodec::utf8ToCp1251(plain, [&](char32_t) {
        out.lostLetters = true;
        return std::string("_");
    });
    // The plain name holds no '?', so each one here stands for a bad UTF-8 sequence.
    out.name = TextCodec::cp1251ToUtf8(bytes);
    for (char& c : out.name)
        if (c == '?') {
            c = '_';
            out.lostLetters = true;
        }
    return out;
}

bool ReportFileName::isBlank(const std::string& name)
{
    // An empty name also counts as blank.
    return name.find_first_not_of(" \t\r\n._") == std::string::npos;
}

std::vector<std::string> ReportFileName::distinct(const std::vector<Candidate>& candidates)
{
    std::vector<std::string> bases;
    std::map<std::string, int> count;
    for (const auto& candidate : candidates) {
        bases.push_back(safe(candidate.base).name);
        ++count[Utf8::foldCase(bases.back())];
    }
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        std::string name = bases[i];
        // Example: bases "Иванов" and "иванов" with suffixes "12" and "34" become "Иванов (12)"
        // and "иванов (34)". The joined text is made safe again because the suffix may hold
        // refused characters.
        if (count[Utf8::foldCase(name)] > 1 && !candidates[i].suffix.empty())
            name = safe(name + " (" + candidates[i].suffix + ")").name;
        std::string unique = name;
        // Example: three equal names with empty suffixes give "A", "A (2)" and "A (3)".
        for (int n = 2; taken.count(Utf8::foldCase(unique)) > 0; ++n)
            unique = name + " (" + std::to_string(n) + ")";
        taken.insert(Utf8::foldCase(unique));
        names.push_back(unique);
    }
    return names;
}

}  // namespace zt
