#pragma once
// Port to a streaming XML reader: walks a file once and hands over the text of every
// element of one name, in document order, without holding the whole document. Files come
// from outside the program, so a malformed or cut file is reported with what was read
// before the fault, and no external entity or address is ever loaded.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace zt {

struct XmlReadOutcome {
    bool complete = true;  // the whole file was well-formed XML and was read to its end
    bool stopped = false;  // the caller asked to stop
    std::string error;     // the reader's message when not complete
    int line = 0;          // the line of the fault, when known
};

class XmlElementReader {
public:
    virtual ~XmlElementReader() = default;

    // found receives the text inside each element named `element` (the texts of its
    // descendants joined, entities decoded, UTF-8); progress receives the bytes read so
    // far. Either returns false to stop reading. Throws std::system_error naming the file
    // when it cannot be opened or is not a regular file.
    virtual XmlReadOutcome read(const std::filesystem::path& file, const std::string& element,
                                const std::function<bool(const std::string& text)>& found,
                                const std::function<bool(std::int64_t bytesRead)>& progress) = 0;
};

}  // namespace zt
