// The marks database list in a real LocalBase.mdb (SQLite): read at activation and saved in
// one transaction, so a failed save leaves the list that was there.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "academic/AcademicFixture.h"
#include "academic/core/AcademicStatements.h"
#include "academic/core/ListLesson.h"
#include "config/core/LocalBaseConnection.h"
#include "platform/Progress.h"
#include "platform/sqlite/SqliteSqlClient.h"

namespace zt::test {
namespace {

using ::testing::ElementsAre;

// Runs ListLesson's marks-database list against a real SQLite file in the fixture folder. The
// constructor routes the fixture's local SQL to the SQLite client and creates the file. It then
// creates the BaseProgress table holding one row and a trigger that aborts any insert of 'broken'.
// stored() reads the table straight from the file, so the tests check what was written rather than
// what the core reports.
class MarkBasesInLocalBase : public ::testing::Test, protected AcademicFixture {
protected:
    MarkBasesInLocalBase()
    {
        useLocalSql(sqlite);
        // The local base is found by this file name in the folder, so the file must exist before
        // the table is created through connection().
        folder.write(LocalBaseConnection::FileName, "");
        sqlite.execute(connection(), "CREATE TABLE BaseProgress (BaseName char(20) NULL)");
        sqlite.execute(connection(), "INSERT INTO BaseProgress (BaseName) VALUES ('dbProgress')");
        // Stands for any insert the file refuses (a full disk, a locked file).
        sqlite.execute(connection(), "CREATE TRIGGER Refuse BEFORE INSERT ON BaseProgress WHEN NEW.BaseName = 'broken' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }

    std::string connection() const { return LocalBaseConnection::connectionString(folder.path()); }

    std::vector<std::string> stored()
    {
        std::vector<std::string> names;
        for (const auto& row : sqlite.open(connection(), "Select BaseName from BaseProgress").rows)
            names.push_back(row[0].text());
        return names;
    }

    SqliteSqlClient sqlite;
    RecordingLogSink log;
    RecordingLogSink localBaseLog;
    NullProgress progress;
    ListLesson core{context, log, progress, localBaseLog};
};

TEST_F(MarkBasesInLocalBase, ASavedListIsReadBackAtTheNextActivation)
{
    // The order given is the order stored; the next loadLists reads it back in that order.
    core.saveMarkBases({"dbProgress2", "dbProgress"});
    EXPECT_THAT(stored(), ElementsAre("dbProgress2", "dbProgress"));

    // The three SQL lists are scripted empty only so that activation gets past them to the marks
    // databases.
    sql.answer(AcademicStatements::contractList(), {"StudyContractID", "Surname", "Name", "SecName", "ContractNumber"}, {});
    sql.answer(AcademicStatements::lessonKinds(), {"FNAME", "LessonSubkindID"}, {});
    sql.answer(AcademicStatements::groupList(), {"StudyGroup"}, {});
    EXPECT_THAT(*core.loadLists().markBases, ElementsAre("dbProgress2", "dbProgress"));
}

TEST_F(MarkBasesInLocalBase, AFailedSaveKeepsTheListThatWasThere)
{
    // The second insert meets the trigger and throws. The delete and the first insert are rolled
    // back with it, so the original single row remains and no success line is logged.
    EXPECT_THROW(core.saveMarkBases({"dbProgressNew", "broken"}), SqlError);
    EXPECT_THAT(stored(), ElementsAre("dbProgress"));
    EXPECT_FALSE(log.contains("   Список баз успешно сохранен"));
}

}  // namespace
}  // namespace zt::test
