#pragma once
// The log pane of the local-database window. Besides adding lines, several operations
// replace its whole content with the statement they are about to send.

#include <string>
#include <vector>

#include "platform/LogSink.h"

namespace zt {

class LocalBasePane : public LogSink {
public:
    virtual void replaceContent(const std::vector<std::string>& lines) = 0;
};

}  // namespace zt
