#pragma once
// The DC++ client's ADL search file (ADLSearch.xml): one <Search> block per wanted file,
// written by the product list exports. Reading lists the searches it holds; a block
// without a search string is left out, and text after the last complete block is ignored.
// Writing gives UTF-8 text, as the file declares, with every value escaped for XML and
// CR LF line ends; the size lines are written only for an entry that has sizes.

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
    // The whole file for these entries (values UTF-8).
    static std::string compose(const std::vector<AdlSearchEntry>& entries);
    // A text as XML character data: & < > " ' as entities.
    static std::string escape(const std::string& text);
};

}  // namespace zt
