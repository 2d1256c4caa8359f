#pragma once
// Text put into HTML pages the program writes. Values that come from databases or from the
// user are escaped, so a name with "<" or "&" shows as itself and cannot add markup.

#include <string>

namespace zt {

class HtmlText {
public:
    // &, <, > and " as character references; every other character unchanged.
    static std::string escape(const std::string& text);
    // Text for a part of an address inside an unquoted href attribute: letters, digits and
    // - . _ ~ : / @ stay as they are, every other byte becomes %XX, so blanks, quotes and
    // ">" cannot end the attribute or the tag.
    static std::string addressPart(const std::string& text);
};

}  // namespace zt
