#pragma once
// Blanks, tabs and line ends removed from both ends of a text.

#include <string>

namespace zt {

std::string trimmedText(const std::string& text);

}  // namespace zt
