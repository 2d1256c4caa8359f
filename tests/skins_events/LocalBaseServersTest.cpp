// Content servers in the local database: the exact statements and pane lines of adding
// and deleting, NetBIOS blanks, typed quotes, and the refusals, on a real SQLite base.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EventsFixture.h"
#include "dbservice/core/LocalBaseServers.h"

namespace zt {
namespace {

using test::RecordingPane;

// The second statement line in the pane starts with exactly 22 blanks, and the expected text must
// match it character for character.
const std::string Indent22(22, ' ');
// These are the eight columns the VALUES line fills, in the same order. ServerID is not among
// them, yet each listed row ends with it as "1" because every case starts from a fresh base.
const std::string ColumnsLine =
    Indent22 + "(NameServer, Server, LoginServer, PasswordServer, Port, Folder, FilialID, Protocol)";

// The pane is declared before servers because members are initialised in declaration order, and
// servers takes a reference to it. The context comes from the base fixture, which is built first.
struct ServersFixture : test::EventsFixture {
    RecordingPane pane;
    LocalBaseServers servers{context, pane};

    ServersFixture()
    {
        // Without this call no base file exists and add fails, as the last test in this file
        // shows.
        createCurrentLocalBase();
        // The branch number goes into the VALUES line unquoted, as 57, and reads back as the text
        // "57".
        session.filialId = "57";
    }
};

// Each case is one row of the parameter table, and its name becomes the test name through the
// lambda at the end of the instantiation.
struct AddCase {
    const char* name;
    ServerProtocol protocol;
    // The typed fields are, in order, the name, server, login, password, port and folder, matching
    // the order of the VALUES line.
    ServerEntry typed;
    std::string valuesLine;
    // The stored row holds the typed fields followed by FilialID, Protocol and ServerID, all read
    // back as text.
    std::vector<std::string> storedRow;  // NameServer … Protocol, ServerID
};

class AddingAServer : public testing::TestWithParam<AddCase> {};

TEST_P(AddingAServer, SendsTheExactStatementStoresTheRowAndListsAgain)
{
    const auto& c = GetParam();
    ServersFixture f;

    // On success add returns the table as listed after the insert. On a refusal or failure it
    // holds nothing.
    const auto listed = f.servers.add(c.typed, c.protocol);

    // The pane has two channels: history gathers lines as they come, while content is replaced by
    // each statement and its outcome.
    EXPECT_EQ(f.pane.history.front(), "Начинаем проверку подключения к базе...");
    // Content holds exactly four lines: the two header lines of the statement, the values line and
    // the success line. Nothing from earlier writing stays in it.
    EXPECT_EQ(f.pane.content,
              (std::vector<std::string>{"INSERT INTO Servers", ColumnsLine, c.valuesLine, "Данные отправились успешно!"}));
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->columns, (std::vector<std::string>{"NameServer", "Server", "LoginServer", "PasswordServer", "Port",
                                                         "Folder", "FilialID", "Protocol", "ServerID"}));
    ASSERT_EQ(listed->rows.size(), 1u);
    // Every value is converted to text so that the number in FilialID compares equal to the string
    // "57".
    std::vector<std::string> row;
    for (const auto& value : listed->rows[0])
        row.push_back(value.text());
    EXPECT_EQ(row, c.storedRow);
}

// In the NetBios case the server, login, password and port sent become single blanks, while the
// folder keeps its double backslash. In the quotes case every single quote in the statement is
// doubled, so p'' is sent as 'p''''' with four quotes. The row then reads back with the original
// text, and the table still lists one row.
INSTANTIATE_TEST_SUITE_P(
    Protocols, AddingAServer,
    testing::Values(
        AddCase{"Ftp",
                ServerProtocol::Ftp,
                {"Склад", "ftp.example.org", "branch57", "secret", "21", "store\\internal\\"},
                "VALUES     ('Склад', 'ftp.example.org', 'branch57', 'secret', '21', 'store\\internal\\', 57, 'FTP')",
                {"Склад", "ftp.example.org", "branch57", "secret", "21", "store\\internal\\", "57", "FTP", "1"}},
        AddCase{"Http",
                ServerProtocol::Http,
                {"Зеркало", "HTTPServer", "", "", "80", "store\\internal\\"},
                "VALUES     ('Зеркало', 'HTTPServer', '', '', '80', 'store\\internal\\', 57, 'HTTP')",
                {"Зеркало", "HTTPServer", "", "", "80", "store\\internal\\", "57", "HTTP", "1"}},
        // A NetBIOS share keeps only its name and path; the other fields are single blanks
        // whatever the FTP page holds.
        AddCase{"NetBios",
                ServerProtocol::NetBios,
                {"Сеть", "ftp.example.org", "who", "pw", "21", "\\\\Server\\Store\\Internal\\"},
                "VALUES     ('Сеть', ' ', ' ', ' ', ' ', '\\\\Server\\Store\\Internal\\', 57, 'NetBIOS')",
                {"Сеть", " ", " ", " ", " ", "\\\\Server\\Store\\Internal\\", "57", "NetBIOS", "1"}},
        AddCase{"QuotesStoredUnchanged",
                ServerProtocol::Ftp,
                {"O'Brien's", "ftp'); DROP TABLE Servers; --", "l'", "p''", "2'1", "a'b\\"},
                "VALUES     ('O''Brien''s', 'ftp''); DROP TABLE Servers; --', 'l''', 'p''''', '2''1', 'a''b\\', 57, "
                "'FTP')",
                {"O'Brien's", "ftp'); DROP TABLE Servers; --", "l'", "p''", "2'1", "a'b\\", "57", "FTP", "1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalBaseServers, MissingOrWrongBranchNumberIsRefusedBeforeAnyStatement)
{
    // The three refused values are an empty string, blanks only, and digits followed by other
    // text.
    for (const std::string id : {"", "  ", "57; DELETE FROM Servers"}) {
        SCOPED_TRACE(id);
        ServersFixture f;
        // This replaces the "57" that the fixture's constructor set.
        f.session.filialId = id;

        EXPECT_FALSE(f.servers.add({"Склад", "ftp.example.org", "", "", "21", "store\\"}, ServerProtocol::Ftp));

        // Exactly two history lines show that the refusal comes right after the opening line, and
        // that no statement or outcome line follows.
        ASSERT_EQ(f.pane.history.size(), 2u);
        EXPECT_EQ(f.pane.history[0], "Начинаем проверку подключения к базе...");
        // rfind with start position 0 returns 0 only when the line begins with the given text, so
        // this is a prefix check.
        EXPECT_EQ(f.pane.history[1].rfind("Сервер не добавлен: номер филиала ", 0), 0u) << f.pane.history[1];
        // The empty listing confirms that nothing reached the table.
        EXPECT_TRUE(f.servers.list().rows.empty());
    }
}

TEST(LocalBaseServers, DeletingTheSelectedRowRemovesThatServer)
{
    ServersFixture f;
    // A is inserted first and receives ServerID 1, while B receives 2. Row 0 of the listing is A,
    // which is why the delete statement below names ID 1.
    f.servers.add({"A", "a", "", "", "21", "x"}, ServerProtocol::Ftp);
    const auto listed = f.servers.add({"B", "b", "", "", "80", "y"}, ServerProtocol::Http);
    ASSERT_TRUE(listed);
    // The history is cleared so that front() is the delete's own opening line and not one left by
    // the adds.
    f.pane.history.clear();

    // remove returns the listing of the servers that remain.
    const auto remaining = f.servers.remove(LocalBaseServers::serverIdOf(*listed, 0));

    EXPECT_EQ(f.pane.history.front(), "Начинаем проверку подключения к базе...");
    EXPECT_EQ(f.pane.content,
              (std::vector<std::string>{"Delete from Servers where ServerID = 1", "Сервер был удален успешно!"}));
    ASSERT_TRUE(remaining);
    ASSERT_EQ(remaining->rows.size(), 1u);
    // Column 0 of a listed row is NameServer.
    EXPECT_EQ(remaining->rows[0][0].text(), "B");
}

TEST(LocalBaseServers, DeletingWithoutASelectedRowReportsTheFailureLine)
{
    ServersFixture f;
    // A fresh base lists no rows, so row 0 does not exist.
    const SqlResult empty = f.servers.list();

    // serverIdOf yields no usable ID both for a row index past the end and for no selection at
    // all.
    EXPECT_FALSE(f.servers.remove(LocalBaseServers::serverIdOf(empty, 0)));
    EXPECT_FALSE(f.servers.remove(LocalBaseServers::serverIdOf(empty, std::nullopt)));

    // History holds only the two failure lines, with no opening line, because neither call gets as
    // far as the base.
    EXPECT_EQ(f.pane.history, (std::vector<std::string>(2, LocalBaseServers::FailureLine)));
}

TEST(LocalBaseServers, AMissingBaseGivesTheFailureLineAfterTheStatement)
{
    // No base is created here, unlike in ServersFixture.
    test::EventsFixture fresh;  // a program folder without LocalBase.mdb
    fresh.session.filialId = "57";
    RecordingPane pane;
    LocalBaseServers servers(fresh.context, pane);

    EXPECT_FALSE(servers.add({"A", "a", "", "", "21", "x"}, ServerProtocol::Ftp));

    // All four content lines are written: the three statement lines are shown first, and the
    // failure line takes the place of the success line at index 3.
    ASSERT_EQ(pane.content.size(), 4u);
    EXPECT_EQ(pane.content[0], "INSERT INTO Servers");
    EXPECT_EQ(pane.content[3],
              "Не удалось подключится к базе или отправить данные! Проверьте существования файла с базами в папке, а "
              "так же правильность заполнения полей.");
    // The failed attempt does not create the base file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(fresh.localBaseFile()));
}

}  // namespace
}  // namespace zt
