/*
 * Forwards each LocalBasePane call unchanged to the wrapped LogPane, so that pane must outlive
 * this object.
 */
#include "dbservice/ui/LocalBaseLogPane.h"

#include "widgets/LogPane.h"

namespace zt {

void LocalBaseLogPane::addLine(const std::string& line)
{
    pane_.addLine(line);
}

void LocalBaseLogPane::replaceContent(const std::vector<std::string>& lines)
{
    pane_.replaceContent(lines);
}

}  // namespace zt
