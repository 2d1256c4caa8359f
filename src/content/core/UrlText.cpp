/*
 * Builds http addresses. escape percent-encodes each byte that is not a letter, a digit or one of
 * "-._~". http strips the host's scheme and end slashes and the folder's end slashes before
 * joining the parts, so no empty part appears.
 */
#include "content/core/UrlText.h"

#include <cctype>

namespace zt {

std::string UrlText::escape(const std::string& text, bool keepSlashes)
{
    static const char* hex = "0123456789ABCDEF";
    std::string result;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // The check against 0x80 encodes every byte of a UTF-8 name, whatever the C locale takes
        // for a letter; each such byte becomes one %XX triple.
        if (std::isalnum(c) != 0 && c < 0x80) {
            result += ch;
        } else if (c == '-' || c == '.' || c == '_' || c == '~') {
            result += ch;
        } else if (keepSlashes && (c == '/' || c == '\\')) {
            result += '/';
        } else {
            result += '%';
            result += hex[c >> 4];
            result += hex[c & 15];
        }
    }
    return result;
}

std::string UrlText::http(const std::string& host, const std::string& port, const std::string& folder,
                          const std::string& file)
{
    // The web host may be written with its scheme, and with its port.
    std::string scheme = "http://";
    std::string name = host;
    for (const char* written : {"http://", "https://"}) {
        if (name.rfind(written, 0) == 0) {
            scheme = written;
            name.erase(0, std::char_traits<char>::length(written));
        }
    }
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    std::string url = scheme + name;
    if (!port.empty() && port.find_first_not_of(' ') != std::string::npos && name.find(':') == std::string::npos)
        url += ":" + port;
    std::string path = escape(folder, true);
    while (!path.empty() && path.front() == '/')
        path.erase(0, 1);
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    url += "/";
    if (!path.empty())
        url += path + "/";
    return url + escape(file);
}

}  // namespace zt
