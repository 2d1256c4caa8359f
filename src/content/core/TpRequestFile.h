#pragma once
// The order file TPRequest.xml, made outside the program: of its content only the
// <TPID> elements count, each holding one product code. The file is read with a real XML
// reader, so an element is found wherever it lies in the file, blanks and line breaks
// inside a code are dropped, and a file cut off or broken is reported with the codes read
// before the fault kept.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/XmlElementReader.h"

namespace zt {

class Progress;

struct TpRequestCodes {
    std::vector<std::string> files;    // "<code>.zip", in file order
    std::vector<std::string> refused;  // element texts that are no product code
    XmlReadOutcome outcome;
};

class TpRequestFile {
public:
    static constexpr const char* Element = "TPID";

    // The product code of an element's text: every blank, tab and line break dropped; none
    // when nothing is left or the code would not name a file of its own folder.
    static std::optional<std::string> code(const std::string& text);

    // progress runs to the file's size; Stop ends the reading (outcome.stopped). Throws
    // std::system_error when the file cannot be opened.
    static TpRequestCodes read(XmlElementReader& reader, const std::filesystem::path& file, Progress& progress);
};

}  // namespace zt
