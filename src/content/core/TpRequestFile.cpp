/*
 * Reads product codes from an XML request file into "<code>.zip" names. The reader calls one
 * callback with each element's text and another with the bytes read so far. Either callback
 * returning false ends reading once Stop is requested, and the reader's own outcome is kept with
 * the lists.
 */
#include "content/core/TpRequestFile.h"

#include <system_error>

#include "content/core/ProductFileName.h"
#include "platform/Progress.h"

namespace zt {
namespace {

// Longer texts are not product codes but something else put into the element.
constexpr std::size_t LongestCode = 64;

}  // namespace

std::optional<std::string> TpRequestFile::code(const std::string& text)
{
    std::string code;
    // Every byte up to space is dropped, blanks and control characters alike. Bytes above 127 are
    // kept, so " 12 34\n" gives "1234".
    for (const char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            code += c;
    // The length limit is checked on the stripped code, so padding blanks never cause a refusal.
    if (code.empty() || code.size() > LongestCode || !ProductFileName::isPlain(code + ".zip"))
        return std::nullopt;
    return code;
}

TpRequestCodes TpRequestFile::read(XmlElementReader& reader, const std::filesystem::path& file, Progress& progress)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    // When the size cannot be read, the maximum is 0 and byte positions still advance.
    progress.setMaximum(error ? 0 : static_cast<std::int64_t>(size));
    progress.setPosition(0);
    TpRequestCodes codes;
    codes.outcome = reader.read(
        file, Element,
        [&](const std::string& text) {
            if (const auto found = code(text))
                codes.files.push_back(*found + ".zip");
            else
                codes.refused.push_back(text);
            return !progress.stopRequested();
        },
        [&](std::int64_t bytes) {
            progress.setPosition(bytes);
            return !progress.stopRequested();
        });
    return codes;
}

}  // namespace zt
