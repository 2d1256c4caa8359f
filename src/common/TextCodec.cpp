#include "common/TextCodec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace zt {
namespace {

std::size_t utf8SequenceLength(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Converts with iconv; an input sequence the target cannot hold becomes '?'.
std::string convert(const char* to, const char* from, std::string_view input)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("No converter from ") + from + " to " + to);
    std::string out;
    out.resize(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            size_t used = static_cast<size_t>(outPtr - out.data());
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        // EILSEQ or EINVAL: replace one input character and go on.
        if (outLeft == 0)
            continue;
        *outPtr++ = '?';
        --outLeft;
        size_t skip = 1;
        if (std::string_view(from) == "UTF-8") {
            skip = utf8SequenceLength(static_cast<unsigned char>(*in));
            if (skip > inLeft)
                skip = inLeft;
        }
        in += skip;
        inLeft -= skip;
    }
    out.resize(static_cast<size_t>(outPtr - out.data()));
    iconv_close(cd);
    return out;
}

}  // namespace

std::optional<std::string> TextCodec::firstOutsideCp1251(std::string_view text)
{
    iconv_t cd = iconv_open("CP1251", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("No converter from UTF-8 to CP1251");
    std::optional<std::string> found;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[256];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        found = std::string(in, std::min(inLeft, utf8SequenceLength(static_cast<unsigned char>(*in))));
        break;
    }
    iconv_close(cd);
    return found;
}

std::string TextCodec::cp1251ToUtf8(std::string_view bytes) { return convert("UTF-8", "CP1251", bytes); }
std::string TextCodec::utf8ToCp1251(std::string_view text) { return convert("CP1251", "UTF-8", text); }
std::string TextCodec::utf8ToCp866(std::string_view text) { return convert("CP866", "UTF-8", text); }
std::string TextCodec::cp866ToUtf8(std::string_view bytes) { return convert("UTF-8", "CP866", bytes); }

}  // namespace zt
