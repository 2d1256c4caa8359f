#pragma once
// XmlElementReader over libxml2's streaming reader (xmlTextReader): constant memory for
// any file size, libxml2's own limits on depth and text size, no network and no
// substitution of external entities.

#include "platform/XmlElementReader.h"

namespace zt {

class LibXmlElementReader : public XmlElementReader {
public:
    XmlReadOutcome read(const std::filesystem::path& file, const std::string& element,
                        const std::function<bool(const std::string& text)>& found,
                        const std::function<bool(std::int64_t bytesRead)>& progress) override;
};

}  // namespace zt
