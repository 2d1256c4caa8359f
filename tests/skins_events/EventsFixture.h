#pragma once
// The shared application fixture for the event log, sound and local-database tests: the
// central server is the scripted `sql`, the local database a real SQLite file in the
// program folder, made from the distributed 1.0 script; the clock stands still.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/core/LocalBaseConnection.h"
#include "dbservice/core/LocalBasePane.h"
#include "dbservice/core/LocalBaseSchema.h"
#include "localbase/LocalBaseCreator.h"
#include "platform/sqlite/SqliteSqlClient.h"
#include "support/AppFixture.h"

namespace zt::test {

// The local-database window's pane: its current content and every line ever shown.
class RecordingPane : public LocalBasePane {
public:
    std::vector<std::string> content;
    std::vector<std::string> history;
    void addLine(const std::string& line) override
    {
        content.push_back(line);
        history.push_back(line);
    }
    void replaceContent(const std::vector<std::string>& lines) override
    {
        content = lines;
        history.insert(history.end(), lines.begin(), lines.end());
    }
};

struct EventsFixture : AppFixture {
    EventsFixture()
    {
        useLocalSql(local);
        clock.fixAt({2024, 3, 5, 9, 7, 2});
    }

    SqliteSqlClient local{folder.path()};

    std::filesystem::path localBaseFile() const { return folder / LocalBaseConnection::FileName; }
    std::string localConnection() const { return LocalBaseConnection::connectionString(folder.path()); }

    // LocalBase.mdb as distributed (version 1.0).
    void createDistributedLocalBase() const
    {
        LocalBaseCreator::createFromScript(ZT_LOCALBASE_SCRIPT, localBaseFile());
    }

    // LocalBase.mdb brought to the current schema by the program's own upgrade.
    void createCurrentLocalBase()
    {
        createDistributedLocalBase();
        RecordingPane pane;
        RecordingEvents upgradeEvents;
        const auto outcome = LocalBaseSchema(context, pane, upgradeEvents).upgrade();
        if (!outcome.succeeded())
            throw std::runtime_error("The local base upgrade failed: " + *outcome.error);
    }

    SqlResult localRows(const std::string& statement) { return local.open(localConnection(), statement); }
    void localExecute(const std::string& statement) { local.execute(localConnection(), statement); }
};

// Statement lines joined as they are sent.
inline std::string crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

}  // namespace zt::test
