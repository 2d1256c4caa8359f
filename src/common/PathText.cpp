/*
 * String helpers for paths: ForwardSlashes and the Check functions unify separators and add a
 * trailing one, IsWindowsPath tells drive and UNC forms apart, ReplaceStr replaces every
 * occurrence of a substring, and WinToDos hands the conversion to TextCodec.
 */
#include "common/PathText.h"

#include <cctype>

#include "common/TextCodec.h"

namespace zt {

std::string ForwardSlashes(std::string path)
{
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::string CheckPath(const std::string& path)
{
    // An empty path becomes "/".
    if (path.empty() || path.back() != '/')
        return path + "/";
    return path;
}

bool IsWindowsPath(const std::string& path)
{
    // The first byte must be below 0x80 before isalpha is asked, so a UTF-8 lead byte cannot pass
    // as a drive letter; a leading pair of backslashes marks a UNC path.
    const bool drive = path.size() >= 2 && static_cast<unsigned char>(path[0]) < 0x80 &&
                       std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    return drive || path.rfind("\\\\", 0) == 0;
}

std::string CheckStoredPath(const std::string& path)
{
    if (!IsWindowsPath(path))
        return CheckPath(path);
    // A Windows path gets a backslash, as C:\data gives C:\data\; one already ending in "/" stays
    // as it is.
    return path.back() == '\\' || path.back() == '/' ? path : path + "\\";
}

std::string CheckServerPath(const std::string& path)
{
    if (path.empty())
        return path;
    const bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
    if (!drive && path.find('\\') == std::string::npos)
        return CheckPath(path);
    return path.back() == '\\' ? path : path + "\\";
}

std::string ReplaceStr(std::string text, const std::string& what, const std::string& by)
{
    if (what.empty())
        return text;
    // Replacing "a" by "aa" in "aba" gives "aabaa"; the loop below would keep finding its own
    // output.
    if (by.find(what) != std::string::npos) {
        // Scanning from the left again would loop for ever; replace each occurrence once.
        std::string out;
        std::size_t start = 0;
        for (std::size_t pos; (pos = text.find(what, start)) != std::string::npos; start = pos + what.size())
            out.append(text, start, pos - start).append(by);
        return out.append(text, start, std::string::npos);
    }
    // Each pass searches from the start, so a match formed across a replacement is replaced too:
    // removing "ab" from "aabb" gives "ab", then "".
    for (std::size_t pos; (pos = text.find(what)) != std::string::npos;)
        text.replace(pos, what.size(), by);
    return text;
}

std::string WinToDos(const std::string& text) { return TextCodec::utf8ToCp866(text); }

}  // namespace zt
