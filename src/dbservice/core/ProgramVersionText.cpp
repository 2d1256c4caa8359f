#include "dbservice/core/ProgramVersionText.h"

namespace zt {

ProgramVersionText ProgramVersionText::split(const std::string& version)
{
    std::size_t dot = std::string::npos;
    for (int found = 0; found < 3; ++found) {
        dot = version.find('.', dot == std::string::npos ? 0 : dot + 1);
        if (dot == std::string::npos)
            return {version, "0"};
    }
    return {version.substr(0, dot), version.substr(dot + 1)};
}

}  // namespace zt
