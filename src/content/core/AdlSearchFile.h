#pragma once
// The DC++ client's ADL search file (ADLSearch.xml): one <Search> block per wanted file,
// written by the download window's export. Reading lists the searches it holds; a block
// without a search string is left out, and text after the last complete block is ignored.

#include <string>
#include <vector>

namespace zt {

struct AdlSearchEntry {
    std::string searchString;  // the file name looked for
    std::string group;         // DestDirectory
    std::string active;        // IsActive: "1" or "0"
    std::string minSize;       // MinSize, empty when not limited
    std::string maxSize;       // MaxSize, empty when not limited
    std::string autoQueue;     // IsAutoQueue: "1" or "0"

    bool operator==(const AdlSearchEntry&) const = default;
};

class AdlSearchFile {
public:
    static constexpr const char* FileName = "ADLSearch.xml";

    static std::vector<AdlSearchEntry> parse(const std::string& text);
};

}  // namespace zt
