#pragma once
// Parts of addresses built from names of servers, folders and files.

#include <string>

namespace zt {

class UrlText {
public:
    // Percent-encodes everything but letters, digits and "-._~"; with keepSlashes "/" stays
    // and "\" becomes "/" (folders written the Windows way).
    static std::string escape(const std::string& text, bool keepSlashes = false);
    // "http://" + host [+ ":" + port] + "/" + folder + "/" + file, folder and file escaped;
    // an empty folder leaves no empty part. A host written with "http://" or "https://"
    // keeps its scheme; a host written with its port keeps that port.
    static std::string http(const std::string& host, const std::string& port, const std::string& folder,
                            const std::string& file);
};

}  // namespace zt
