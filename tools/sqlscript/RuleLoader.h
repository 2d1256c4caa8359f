#pragma once
// Reads the rules of one script text: {"rules": [ ... ]} (the format is in README.md).

#include <string>
#include <string_view>
#include <vector>

#include "sqlscript/Rule.h"

namespace zt::sqlscript {

// Throws ScriptLoadError naming sourceName, the rule (counted from 1) and the field at fault.
std::vector<Rule> loadRules(std::string_view jsonText, const std::string& sourceName);

}  // namespace zt::sqlscript
