#pragma once
// The application context of fakes for the version checks: every branch database on a
// connection of its own, the central server, access level 5, the clock on 5 March 2024,
// and helpers that script the branch's dbInfo versions and the central BaseVersion and
// AppVersion tables.

#include <map>
#include <string>
#include <vector>

#include "config/core/ConnectionStrings.h"
#include "dbservice/core/AppVersionCheck.h"
#include "dbservice/core/BaseVersionCheck.h"
#include "support/AppFixture.h"

namespace zt::test {

struct VersionFixture : AppFixture {
    VersionFixture()
    {
        clock.fixAt({2024, 3, 5, 9, 7, 2});
        session.levelAccess = "5";
        session.centralConnectionString = "Data Source=central;User ID=c;Password=c;";
        for (const auto& entry : ConnectionProfile::entries())
            profile.setValue(entry.key, std::string("Data Source=srv-") + entry.key + ";User ID=u;Password=p;");
    }

    // Every database of the grid answers with this version, except those given otherwise;
    // a database mapped to "!" fails.
    void scriptBranch(const std::string& version, const std::map<std::string, std::string>& others = {})
    {
        for (const auto& row : BaseVersionCheck::rows()) {
            if (*row.name == '\0')
                continue;
            const auto other = others.find(row.name);
            const std::string statement = BaseVersionCheck::branchStatement(row.useName);
            if (other != others.end() && other->second == "!")
                sql.fail(statement, "Login failed for user 'u'.");
            else
                sql.answer(statement, {"Value"}, {{SqlValue(other != others.end() ? other->second : version)}});
        }
    }

    struct Reference {
        std::string name;
        SqlValue version, date, link;
    };
    // BaseVersion: every database of the grid with this version, except those given otherwise
    // and those left out.
    void scriptCentral(const std::string& version, const std::map<std::string, std::string>& others = {},
                       const std::vector<std::string>& missing = {})
    {
        std::vector<SqlRow> rows;
        for (const auto& row : BaseVersionCheck::rows()) {
            const std::string name = row.name;
            if (name.empty() || std::find(missing.begin(), missing.end(), name) != missing.end())
                continue;
            const auto other = others.find(name);
            rows.push_back({SqlValue(name), SqlValue(other != others.end() ? other->second : version),
                            SqlValue("2024.01.10"), SqlValue("ftp://zarvel/" + name + ".zip")});
        }
        sql.answer(BaseVersionCheck::centralStatement(), {"Base", "Version", "VersionDate", "DownLoadPath"}, rows);
    }

    int dialogCount() const { return static_cast<int>(dialogs.shown().size()); }
};

}  // namespace zt::test
