#pragma once
// Small text helpers shared by every module.

#include <string>

namespace zt {

// The folder path with "/" appended when its last character is not "/"; "" becomes "/".
std::string CheckPath(const std::string& path);

// True for a path in Windows form as a Windows program stores it: a drive ("C:", "C:\\…")
// or a share ("\\\\SERVER\\Share…").
bool IsWindowsPath(const std::string& path);

// A folder path as the settings keep it, with the closing separator of its own form: "\\"
// for a Windows path (so the text stays as a Windows program wrote it), "/" otherwise;
// "" becomes "/".
std::string CheckStoredPath(const std::string& path);

// A folder path as a SQL Server may see it, with its closing separator: "\\" for a path in
// Windows form (a drive letter or a backslash in it), "/" otherwise. An empty path stays
// empty (a field left blank is not turned into the root folder).
std::string CheckServerPath(const std::string& path);

// The path with every "\\" turned into "/" (server paths are written the Windows way).
std::string ForwardSlashes(std::string path);

// Replaces the leftmost occurrence of what by by, again and again until none is left.
// A replacement that contains the searched text would never end, so it is done once
// per occurrence in that case.
std::string ReplaceStr(std::string text, const std::string& what, const std::string& by);

// UTF-8 text as code page 866 (OEM) bytes, for batch files and console programs.
std::string WinToDos(const std::string& text);

}  // namespace zt
