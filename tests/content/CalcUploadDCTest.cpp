// The DC++ upload count against the scripted client and a real upload log in a temporary
// home folder: the statements sent and their quoting, the log lines in order, the event,
// the deletion of the log, the fall-back log, and the failures that keep the log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "config/core/DcClientFolders.h"
#include "content/core/CalcUploadDC.h"
#include "support/AppFixture.h"

namespace zt::test {
namespace {

using ::testing::ElementsAre;

// HOME points at the temporary folder so that the user's upload log is
// folder/.dc++/Logs/Uploads.log. The filial id and the central connection are what the inserts
// need.
class CalcUploadDCTest : public ::testing::Test, protected AppFixture {
protected:
    CalcUploadDCTest()
    {
        session.varData = {"PATH=/usr/bin", "HOME=" + folder.path().string()};
        session.filialId = "305";
        session.centralConnectionString = "central";
    }

    std::filesystem::path writeLog(const std::string& bytes, const std::string& relative = ".dc++/Logs/Uploads.log")
    {
        return folder.write(relative, bytes);
    }

    // Builds one log line in the client's format. The nick follows "передано" and the byte count
    // follows the address; the parenthesised size is not counted.
    static std::string upload(const std::string& nick, const std::string& bytes)
    {
        return "2015-10-20 10:15: /srv/content/5101.zip передано " + nick + " (10.0.0.5), " + bytes +
               " (50,00 МБ), 1,20 МБ/с, 42 с\r\n";
    }

    RecordingLogSink log;
    CalcUploadDC core{context, log};
};

TEST_F(CalcUploadDCTest, SumsEachNickSendsTheSumsInOneTransactionAndDeletesTheLog)
{
    // The nick keeps the space that stands before "(" in the log line. The value 5'000'000'000
    // does not fit in 32 bits and is still written in full.
    const std::string insertOzersk = CalcUploadDC::insertStatement("305", {"Ozersk218 ", 5'000'000'000LL});
    EXPECT_EQ(insertOzersk,
              "INSERT INTO TrafficDC\r\n"
              "                      (UploadFilialID, TransferByte, DownLoadUserDC)\r\n"
              "VALUES     (305, 5000000000,'Ozersk218 ')");
    // The apostrophe is doubled inside the quoted nick.
    const std::string insertQuoted = CalcUploadDC::insertStatement("305", {"O'Hara ", 7});
    EXPECT_EQ(insertQuoted.substr(insertQuoted.rfind('\n') + 1), "VALUES     (305, 7,'O''Hara ')");
    // Each statement is scripted to affect one row. A statement that is not scripted would not
    // match.
    sql.count(insertOzersk, 1).count(insertQuoted, 1);

    // A worked sum: 3000000000 + 2000000000 gives 5000000000 for one nick, and the other nick adds
    // 7, for 5000000007. The connection line is counted as a line but not as skipped.
    const auto path = writeLog(upload("Ozersk218", "3000000000") + "2015-10-20 10:16: Соединение установлено\r\n" +
                               upload("O'Hara", "7") + upload("Ozersk218", "2000000000") +
                               upload("Broken", "12x4") + "x передано Tail (ip), 99");
    const UploadCount count = core.run();

    EXPECT_THAT(sql.statements(), ElementsAre(insertOzersk, insertQuoted));
    EXPECT_EQ(count.lines, 6);
    // Six lines are read in all. The "12x4" line is unreadable, and the last one lacks CR LF.
    EXPECT_EQ(count.skipped, 2) << "the malformed line and the unfinished last line";
    EXPECT_EQ(count.tally.total(), 5'000'000'007LL);
    EXPECT_TRUE(count.sent);
    EXPECT_THAT(log.lines(),
                ElementsAre("Открываем файл: " + path.string(), CalcUploadDC::ReadLine,
                            "Пропущено нераспознанных строк: 2",
                            "Нераспознанные строки (1) дописаны в файл " + path.string() + ".unparsed",
                            "Отправляем информацию на сервер о Ozersk218 ",
                            "Отправляем информацию на сервер о O'Hara ", CalcUploadDC::SentLine));
    EXPECT_THAT(events.texts(), ElementsAre(CalcUploadDC::SentEvent));
    // Only the line the client was still writing stays, for the next count.
    EXPECT_EQ(folder.read(".dc++/Logs/Uploads.log"), "x передано Tail (ip), 99");
}

// Lines that cannot be read are not lost with the log: each count appends them, as they
// stood, to a file beside the log.
TEST_F(CalcUploadDCTest, UnparsedLinesAreKeptBesideTheLog)
{
    // The final line is complete but has no comma before its count, so it counts as unparsed, as
    // "12x4" does.
    const auto path = writeLog(upload("Broken", "12x4") + upload("Good", "5") + "x передано Nick (ip) 10 (10 B)\r\n");
    sql.count(CalcUploadDC::insertStatement("305", {"Good ", 5}), 1);
    EXPECT_TRUE(core.run().sent);
    const std::string side = ".dc++/Logs/Uploads.log.unparsed";
    EXPECT_EQ(folder.read(side), upload("Broken", "12x4") + "x передано Nick (ip) 10 (10 B)\r\n");
    EXPECT_TRUE(log.contains("Нераспознанные строки (2) дописаны в файл " + path.string() + ".unparsed"));

    // A count of "-1" is not accepted either. The second count appends its unparsed line after
    // those of the first.
    writeLog(upload("Broken again", "-1") + upload("Good", "5"));
    EXPECT_TRUE(core.run().sent);
    EXPECT_EQ(folder.read(side), upload("Broken", "12x4") + "x передано Nick (ip) 10 (10 B)\r\n" +
                                     upload("Broken again", "-1"));
}

TEST_F(CalcUploadDCTest, WithoutAnyLogSaysSoAndSendsNothing)
{
    const UploadCount count = core.run();
    EXPECT_FALSE(count.logFound);
    EXPECT_THAT(log.lines(), ElementsAre(CalcUploadDC::NoLogLine));
    EXPECT_TRUE(sql.statements().empty());
    EXPECT_TRUE(events.texts().empty());
}

TEST_F(CalcUploadDCTest, ALogWithoutUploadsSendsNothingButIsDeleted)
{
    // Two lines are read: the connection line and an empty line. No inserts are sent, yet the log
    // is deleted and the event is sent.
    const auto path = writeLog("2015-10-20 10:16: Соединение установлено\r\n\r\n");
    const UploadCount count = core.run();
    EXPECT_TRUE(sql.statements().empty());
    EXPECT_EQ(count.lines, 2);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_THAT(events.texts(), ElementsAre(CalcUploadDC::SentEvent));
}

TEST_F(CalcUploadDCTest, FallsBackToTheClientFoldersLogAndHonoursTheFolderSettings)
{
    // The install folder is set and its log lives under "logs" in lower case, unlike the user's
    // "Logs".
    settings.dcInstallFolder = (folder.path() / "dcpp").string();
    const auto path = writeLog(upload("Zarechny112", "10"), "dcpp/logs/Uploads.log");
    EXPECT_EQ(DcClientFolders::uploadLog(settings, session), path);
    sql.count(CalcUploadDC::insertStatement("305", {"Zarechny112 ", 10}), 1);
    EXPECT_TRUE(core.run().sent);
    EXPECT_FALSE(std::filesystem::exists(path));

    // The user's own log comes first when both exist.
    const auto own = writeLog(upload("A", "1"));
    writeLog(upload("B", "2"), "dcpp/logs/Uploads.log");
    EXPECT_EQ(DcClientFolders::uploadLog(settings, session), own);
}

TEST_F(CalcUploadDCTest, AFailingInsertKeepsTheLogWholeAndRecordsNoSuccess)
{
    const std::string bytes = upload("Ozersk218", "10") + upload("Zarechny112", "20");
    writeLog(bytes);
    // The first insert succeeds and the second fails, so the run throws and the log bytes stay
    // unchanged.
    sql.count(CalcUploadDC::insertStatement("305", {"Ozersk218 ", 10}), 1)
        .fail(CalcUploadDC::insertStatement("305", {"Zarechny112 ", 20}), "Invalid object name 'TrafficDC'.");
    EXPECT_THROW(core.run(), SqlError);
    EXPECT_EQ(folder.read(".dc++/Logs/Uploads.log"), bytes);
    EXPECT_TRUE(events.texts().empty());
    EXPECT_FALSE(log.contains(CalcUploadDC::SentLine));
}

TEST_F(CalcUploadDCTest, TheObserverSeesTheFiguresGrowAndTheFinalOnes)
{
    std::string bytes;
    // Even i writes the second nick, so it appears first and its insert is expected first. Each
    // nick gets 600 lines of 1000000 bytes, which makes 600'000'000.
    for (int i = 0; i < 1200; ++i)
        bytes += upload(i % 2 ? "Ozersk218" : "Zarechny112", "1000000");
    writeLog(bytes);
    sql.count(CalcUploadDC::insertStatement("305", {"Zarechny112 ", 600'000'000}), 1)
        .count(CalcUploadDC::insertStatement("305", {"Ozersk218 ", 600'000'000}), 1);
    std::vector<std::int64_t> seen;
    core.setObserver([&seen](const UploadCount& sofar) { seen.push_back(sofar.lines); });
    const UploadCount count = core.run();
    // The observer is called after 500 and 1000 lines and once more with the final 1200.
    EXPECT_THAT(seen, ElementsAre(500, 1000, 1200));
    EXPECT_EQ(count.tally.total(), 1'200'000'000LL);
}

TEST(DcClientFoldersTest, DefaultsToTheClientsFolderInTheHomeFolder)
{
    Settings settings;
    Session session;
    session.varData = {"HOME=/home/admin"};
    // With no folder settings, both folders come from HOME: the user's log is under "Logs" and the
    // install log under "logs".
    EXPECT_EQ(DcClientFolders::installFolder(settings, session), "/home/admin/.dc++/");
    EXPECT_EQ(DcClientFolders::userUploadLog(settings, session), "/home/admin/.dc++/Logs/Uploads.log");
    settings.dcUserFolder = "/srv/dc";
    // A configured user folder gets its trailing slash added and leaves the install log path
    // unchanged.
    EXPECT_EQ(DcClientFolders::userFolder(settings, session), "/srv/dc/");
    EXPECT_EQ(DcClientFolders::installUploadLog(settings, session), "/home/admin/.dc++/logs/Uploads.log");
}

}  // namespace
}  // namespace zt::test
