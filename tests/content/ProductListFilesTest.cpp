// The product list files other programs read: the text list (Windows-1251, CR LF), the
// DC++ client's ADLSearch.xml and FileZilla's queue, byte for byte and through an
// independent reader (xmllint); the exports with their folders, questions and failures;
// and the refusal to write ADLSearch.xml while a DC++ client process runs.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "common/TextCodec.h"
#include "content/core/AdlSearchFile.h"
#include "content/core/DcClientProcess.h"
#include "content/core/FileZillaQueue.h"
#include "content/core/ProductListExport.h"
#include "content/core/ProductListText.h"
#include "platform/process/ChildProcess.h"
#include "support/AppFixture.h"

// The process environment, passed to `posix_spawn` so the fake client starts with the test's own
// environment.
extern char** environ;

namespace zt::test {
namespace {

namespace fs = std::filesystem;

// xmllint's verdict on a file: empty when well-formed, else its message.
std::string xmllintProblems(const fs::path& file)
{
    // xmllint is run with `--noout` and a 30 second limit. An empty return lets `EXPECT_EQ(...,
    // "")` print xmllint's own message when it fails.
    const ProgramRunResult result = ChildProcess::run({"xmllint", {"--noout", file.string()}, "", std::chrono::seconds(30)});
    return result.succeeded() ? std::string() : result.output + result.reason;
}

// A value of the file as xmllint reads it.
std::string xmllintValue(const fs::path& file, const std::string& xpath)
{
    // `--xpath` with `string(...)` prints the decoded text. The trailing newline xmllint adds is
    // dropped so the value compares directly.
    std::string value = ChildProcess::run({"xmllint", {"--xpath", xpath, file.string()}, "", std::chrono::seconds(30)}).output;
    if (!value.empty() && value.back() == '\n')
        value.pop_back();
    return value;
}

// Writing ends every line with CR LF, including the last, and encodes the Cyrillic name as
// Windows-1251. Reading accepts LF, CR and CR LF in one file.
TEST(ProductListText, IsWindows1251WithCrLfAndReadsBackAnyLineEnd)
{
    TempFolder folder;
    ProductListText::write(folder / "list.txt", {"405060.zip", "Курс Ёлкина.zip", "5101.zip"});
    EXPECT_EQ(folder.read("list.txt"), "405060.zip\r\n" + TextCodec::utf8ToCp1251("Курс Ёлкина.zip") + "\r\n5101.zip\r\n");
    // The three lines end in LF, CR and CR LF. The read gives back three names unchanged, with no
    // ".zip" added to "405060".
    folder.write("mixed.txt", "405060\n" + TextCodec::utf8ToCp1251("Курс") + "\r5101.zip\r\n");
    EXPECT_EQ(ProductListText::read(folder / "mixed.txt"), (std::vector<std::string>{"405060", "Курс", "5101.zip"}));
    // A folder at the list's path must fail to read, just as a missing file does.
    fs::create_directory(folder / "folder.txt");
    EXPECT_THROW(ProductListText::read(folder / "folder.txt"), std::runtime_error);
    EXPECT_THROW(ProductListText::read(folder / "missing.txt"), std::runtime_error);
}

// The extension check ignores case, so "LIST.TXT" is kept. A different extension is appended, so
// "queue.txt" becomes "queue.txt.xml".
TEST(ProductListText, AddsTheExtensionOnlyWhenMissing)
{
    EXPECT_EQ(ProductListText::withExtension("/tmp/list", ".txt"), fs::path("/tmp/list.txt"));
    EXPECT_EQ(ProductListText::withExtension("/tmp/list.txt", ".txt"), fs::path("/tmp/list.txt"));
    EXPECT_EQ(ProductListText::withExtension("/tmp/LIST.TXT", ".txt"), fs::path("/tmp/LIST.TXT"));
    EXPECT_EQ(ProductListText::withExtension("/tmp/queue.txt", ".xml"), fs::path("/tmp/queue.txt.xml"));
}

// Expected download list: UTF-8 with CR LF and tabs, each name in its own Search block. `&`, `<`
// and `>` become entities while the Cyrillic stays as raw UTF-8, and entries without sizes carry
// no size elements.
const std::string AdlDownloadList =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n"
    "<ADLSearch>\r\n"
    "\t<SearchGroup>\r\n"
    "\t\t<Search>\r\n"
    "\t\t\t<SearchString RegEx=\"0\">405060.zip</SearchString>\r\n"
    "\t\t\t<SourceType>Filename</SourceType>\r\n"
    "\t\t\t<DestDirectory>ZarvelIK</DestDirectory>\r\n"
    "\t\t\t<IsActive>1</IsActive>\r\n"
    "\t\t\t<IsAutoQueue>0</IsAutoQueue>\r\n"
    "\t\t</Search>\r\n"
    "\t\t<Search>\r\n"
    "\t\t\t<SearchString RegEx=\"0\">Курс &amp; &lt;1&gt;.zip</SearchString>\r\n"
    "\t\t\t<SourceType>Filename</SourceType>\r\n"
    "\t\t\t<DestDirectory>ZarvelIK</DestDirectory>\r\n"
    "\t\t\t<IsActive>1</IsActive>\r\n"
    "\t\t\t<IsAutoQueue>0</IsAutoQueue>\r\n"
    "\t\t</Search>\r\n"
    "\t</SearchGroup>\r\n"
    "</ADLSearch>\r\n";

TEST(AdlSearchWrite, TheDownloadListIsEscapedUtf8AndReadsBack)
{
    // `downloadEntries` gives each name the folder "ZarvelIK", IsActive 1 and IsAutoQueue 0, as
    // the expected bytes show.
    const auto entries = ProductListExport::downloadEntries({"405060.zip", "Курс & <1>.zip"});
    const std::string bytes = AdlSearchFile::compose(entries);
    EXPECT_EQ(bytes, AdlDownloadList);
    // `parse` must give back entries equal to those composed, so compose and parse round-trip.
    EXPECT_EQ(AdlSearchFile::parse(bytes), entries);
    TempFolder folder;
    const auto file = folder.write("ADLSearch.xml", bytes);
    EXPECT_EQ(xmllintProblems(file), "");
    // An independent reader decodes the entities back to the original name.
    EXPECT_EQ(xmllintValue(file, "string(//Search[2]/SearchString)"), "Курс & <1>.zip");
}

TEST(AdlSearchWrite, SizeLimitsAreWrittenForEntriesWithSizes)
{
    // An entry with sizes gets MaxSize, MinSize and SizeType B, written between IsActive and
    // IsAutoQueue.
    const std::vector<AdlSearchEntry> entries{{"5102.zip", "Zarvel-IK", "1", "0", "456", "1"}};
    const std::string bytes = AdlSearchFile::compose(entries);
    EXPECT_EQ(bytes,
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\r\n<ADLSearch>\r\n\t<SearchGroup>\r\n"
              "\t\t<Search>\r\n"
              "\t\t\t<SearchString RegEx=\"0\">5102.zip</SearchString>\r\n"
              "\t\t\t<SourceType>Filename</SourceType>\r\n"
              "\t\t\t<DestDirectory>Zarvel-IK</DestDirectory>\r\n"
              "\t\t\t<IsActive>1</IsActive>\r\n"
              "\t\t\t<MaxSize>456</MaxSize>\r\n"
              "\t\t\t<MinSize>0</MinSize>\r\n"
              "\t\t\t<SizeType>B</SizeType>\r\n"
              "\t\t\t<IsAutoQueue>1</IsAutoQueue>\r\n"
              "\t\t</Search>\r\n\t</SearchGroup>\r\n</ADLSearch>\r\n");
    EXPECT_EQ(AdlSearchFile::parse(bytes), entries);
    TempFolder folder;
    EXPECT_EQ(xmllintProblems(folder.write("ADLSearch.xml", bytes)), "");
}

// The user's backslash and Cyrillic stay as they are. All five XML special characters in the
// password are escaped, including `&quot;` and `&apos;`.
TEST(FileZillaQueue, HoldsTheServerAndEachFileEscaped)
{
    const std::string bytes =
        FileZillaQueue::compose({"orders.example", "BRANCH\\Иванов", "p<&>\"'"}, "/srv/Download/", {"405060.zip", "5101.zip"});
    // One queued download: `%1` marks the two places the file name goes. LocalFile is the given
    // folder followed by the name.
    const std::string file =
        "  <File>\r\n   <LocalFile>/srv/Download/%1</LocalFile>\r\n   <RemoteFile>%1</RemoteFile>\r\n"
        "   <RemotePath>1 0 7 forsend</RemotePath>\r\n   <Download>1</Download>\r\n   <Size></Size>\r\n"
        "   <DataType>1</DataType>\r\n   </File> \r\n";
    // Replaces every `%1` with the name. Each search restarts from the beginning, which works
    // because the names used here contain no `%1`.
    auto fileOf = [&](const std::string& name) {
        std::string text = file;
        for (std::size_t at; (at = text.find("%1")) != std::string::npos;)
            text.replace(at, 2, name);
        return text;
    };
    EXPECT_EQ(bytes,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n<FileZilla3>\r\n    <Queue>\r\n"
              "        <Server>\r\n"
              "            <Host>orders.example</Host>\r\n"
              "            <Port>21</Port>\r\n"
              "            <Protocol>0</Protocol>\r\n"
              "            <Type>0</Type>\r\n"
              "            <User>BRANCH\\Иванов</User>\r\n"
              "            <Pass>p&lt;&amp;&gt;&quot;&apos;</Pass>\r\n"
              "            <Logontype>1</Logontype>\r\n"
              "            <TimezoneOffset>0</TimezoneOffset>\r\n"
              "            <PasvMode>MODE_DEFAULT</PasvMode>\r\n"
              "            <MaximumMultipleConnections>0</MaximumMultipleConnections>\r\n"
              "            <EncodingType>Auto</EncodingType>\r\n"
              "            <BypassProxy>0</BypassProxy>\r\n"
              "            <Name>ZarvelIK</Name>\r\n" +
                  fileOf("405060.zip") + fileOf("5101.zip") + "        </Server>\r\n    </Queue>\r\n</FileZilla3>\r\n");
    TempFolder folder;
    const auto path = folder.write("FileZilla.xml", bytes);
    EXPECT_EQ(xmllintProblems(path), "");
    // The escaped password reads back through xmllint as the original characters.
    EXPECT_EQ(xmllintValue(path, "string(//Pass)"), "p<&>\"'");
}

// The export with the client's folders made in the test's program folder.
struct ExportFixture : AppFixture {
    ExportFixture()
    {
        settings.dcUserFolder = (folder / "user").string() + "/";
        settings.dcInstallFolder = (folder / "client").string() + "/";
        settings.serverFtpIsot = "127.0.0.1";
        settings.loginFtpIsot = "DEMO\\demo";
        settings.passwordFtpIsot = "secret";
    }
    // Returned by the exporter's process check. It stays empty here, so no client appears to be
    // running.
    std::optional<RunningClient> running;
    RecordingLogSink log;
    // The lambda replaces the real process list with the fixture's `running`.
    ProductListExport exporter{context, log, [this] { return running; }};
};

TEST(ProductListExport, WritesBothCopiesOfAdlSearch)
{
    ExportFixture f;
    fs::create_directories(f.folder / "user");
    fs::create_directories(f.folder / "client");
    // Answers the "Готово" dialog shown after saving.
    f.dialogs.thenAnswer(1);
    EXPECT_TRUE(f.exporter.saveAdl(ProductListExport::downloadEntries({"405060.zip"}), "Сохранил"));
    const std::string bytes = AdlSearchFile::compose(ProductListExport::downloadEntries({"405060.zip"}));
    EXPECT_EQ(f.folder.read("user/ADLSearch.xml"), bytes);
    EXPECT_EQ(f.folder.read("client/ADLSearch.xml"), bytes);
    // With both DC++ folders present, no copy goes to the program folder itself.
    EXPECT_FALSE(fs::exists(f.folder / "ADLSearch.xml"));
    EXPECT_EQ(f.events.texts(), std::vector<std::string>{"Сохранил"});
    EXPECT_EQ(f.dialogs.only().caption, "Готово");
    EXPECT_TRUE(f.log.contains("Список сохранен!"));
}

// How the exporter reacts to a missing user folder for a given answer.
struct MissingFolderCase {
    const char* name;
    // Queued dialog answers, given to the questions in the order they are asked.
    std::vector<int> answers;   // to the questions, in order
    bool saved;
    // Whether ADLSearch.xml is expected in the program folder (`f.folder`).
    bool programCopy;
};

class AdlMissingFolder : public ::testing::TestWithParam<MissingFolderCase> {};

TEST_P(AdlMissingFolder, AsksBeforeWritingIntoTheProgramFolder)
{
    const auto& c = GetParam();
    ExportFixture f;
    fs::create_directories(f.folder / "client");
    for (int answer : c.answers)
        f.dialogs.thenAnswer(answer);
    // After a successful save a "Готово" dialog follows and needs one more answer.
    if (c.saved)
        f.dialogs.thenAnswer(1);  // "Готово"
    EXPECT_EQ(f.exporter.saveAdl(ProductListExport::downloadEntries({"5101.zip"}), "Сохранил"), c.saved);
    // The first question names the missing folder exactly as set in the settings, trailing slash
    // included.
    EXPECT_EQ(f.dialogs.firstLines().front(), "Папка " + (f.folder / "user").string() + "/ не существует.");
    EXPECT_EQ(fs::exists(f.folder / "ADLSearch.xml"), c.programCopy);
    EXPECT_EQ(f.log.contains("Список сохранен!"), c.saved);
    EXPECT_EQ(f.events.texts().size(), c.saved ? 1u : 0u);
}

// Answer 1 writes the program-folder copy and reports success. Answer 3 writes nothing and reports
// nothing.
INSTANTIATE_TEST_SUITE_P(Answers, AdlMissingFolder,
                         ::testing::Values(MissingFolderCase{"Yes", {1}, true, true},
                                           MissingFolderCase{"No", {3}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProductListExport, AFailedWriteIsNeverReportedAsSaved)
{
    ExportFixture f;
    // A folder standing where the user copy should go makes that write fail.
    fs::create_directories(f.folder / "user" / "ADLSearch.xml");  // a folder where the file should be
    fs::create_directories(f.folder / "client");
    f.dialogs.thenAnswer(1);
    EXPECT_FALSE(f.exporter.saveAdl(ProductListExport::downloadEntries({"5101.zip"}), "Сохранил"));
    EXPECT_FALSE(f.log.contains("Список сохранен!"));
    EXPECT_EQ(f.dialogs.only().caption, "Ошибка");
    EXPECT_EQ(f.events.texts(), std::vector<std::string>{"Не смог сохранить список нужных файлов в ADLSearch.xml"});
    // After the user copy fails, the client copy is not written either.
    EXPECT_FALSE(fs::exists(f.folder / "client" / "ADLSearch.xml"));

    // The text export into a folder that does not exist must return false and must not log the
    // saved line.
    EXPECT_FALSE(f.exporter.saveText(f.folder / "missing-folder" / "list.txt", {"5101.zip"}));
    EXPECT_FALSE(f.log.contains("Список сохранен!"));
}

TEST(ProductListExport, FileZillaQueueIsForItsOwnerOnlyAndTheLogSaysWhere)
{
    ExportFixture f;
    const fs::path file = f.folder / "FileZilla.xml";
    ASSERT_TRUE(f.exporter.saveFileZilla(file, {"405060.zip"}, "/srv/Download/"));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Only the permission bits are compared. The queue holds the order server's password, so it
    // must be readable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(f.folder.read("FileZilla.xml"),
              FileZillaQueue::compose({"127.0.0.1", "DEMO\\demo", "secret"}, "/srv/Download/", {"405060.zip"}));
    EXPECT_TRUE(f.log.contains("Список успешно сохранён! Загрузите его с помощью FileZilla."));
    EXPECT_TRUE(f.log.contains("Файл хранит пароль сервера заказов и доступен только вам: " + file.string()));
}

// A small program renamed as a DC++ client and started: the process list shows it, and
// the export refuses to write while it runs.
class FakeClient {
public:
    explicit FakeClient(const fs::path& folder, const std::string& name) : program_(folder / name)
    {
        fs::copy_file("/bin/sleep", program_);
        // Owner read, write and execute, so the copy can be started.
        fs::permissions(program_, fs::perms::owner_all);
        const std::string path = program_.string();
        // `argv[0]` is the copy's own path, and "30" keeps it alive long enough for the test. A
        // spawn failure leaves `pid_` at -1.
        char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>("30"), nullptr};
        if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0)
            pid_ = -1;
    }
    // SIGKILL followed by `waitpid` reaps the child, so no leftover process remains for later
    // process-list searches.
    ~FakeClient()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }

private:
    fs::path program_;
    // Stays -1 when spawning fails, which the test catches with `ASSERT_GT(pid, 0)`.
    pid_t pid_ = -1;
};

TEST(DcClientProcess, ARunningClientBlocksTheAdlExport)
{
    TempFolder programs;
    {
        // A DC++ client already running on the machine could be the one `find` reports, so the
        // test is skipped rather than failed.
        const auto before = DcClientProcess::find();
        if (before)
            GTEST_SKIP() << "a DC++ client runs on this machine: " << before->name;
    }
    FakeClient client(programs.path(), "eiskaltdcpp-qt");
    ASSERT_GT(client.pid(), 0);
    std::optional<RunningClient> found;
    // Polls up to 100 times at 20 ms, about 2 s, until the spawned copy shows up in the process
    // list.
    for (int i = 0; i < 100 && !(found = DcClientProcess::find()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pid, client.pid());
    EXPECT_EQ(found->name, "eiskaltdcpp-qt");

    AppFixture f;
    fs::create_directories(f.folder / "user");
    f.settings.dcUserFolder = (f.folder / "user").string();
    // Both DC++ folders point at the same existing user folder, so no missing-folder question is
    // asked.
    f.settings.dcInstallFolder = (f.folder / "user").string();
    RecordingLogSink log;
    // Without a lambda the exporter reads the real process list and therefore sees the fake
    // client.
    ProductListExport exporter(f.context, log);  // the real process list
    f.dialogs.thenAnswer(1);
    EXPECT_FALSE(exporter.saveAdl(ProductListExport::downloadEntries({"5101.zip"}), "Сохранил"));
    const DialogRequest dialog = f.dialogs.only();
    EXPECT_EQ(dialog.caption, "DC++");
    EXPECT_EQ(dialog.icon, DialogIcon::Warning);
    EXPECT_EQ(dialog.lines, std::vector<std::string>{
                                "Обнаружено, что у вас открыт DC++. Пожалуйста закройте его для сохранения файла ADLSearch.xml."});
    // The refusal leaves no file and sends no event.
    EXPECT_FALSE(fs::exists(f.folder / "user" / "ADLSearch.xml"));
    EXPECT_TRUE(f.events.texts().empty());
}

// `programName` keeps the part after the last `/` or `\`. `find` takes a folder laid out like
// /proc.
TEST(DcClientProcess, ProgramNamesComeFromTheFirstArgumentOrTheShortName)
{
    EXPECT_EQ(DcClientProcess::programName("/usr/bin/eiskaltdcpp-qt"), "eiskaltdcpp-qt");
    EXPECT_EQ(DcClientProcess::programName("C:\\Program Files\\DC++\\DCPlusPlus.exe"), "DCPlusPlus.exe");
    TempFolder proc;
    // The explicit length keeps the embedded NUL separators between arguments, which a plain C
    // string would cut at the first NUL.
    proc.write("12/cmdline", std::string("/opt/wine/bin/wine\0C:\\DC\\DCPlusPlus.exe\0", 41));
    // Entry 12 runs a Windows client under wine. Going by the test's name, only the first argument
    // and the short name count, and for 12 both say wine.
    proc.write("12/comm", "wine\n");
    proc.write("34/cmdline", std::string("/usr/bin/linuxdcpp\0", 19));
    // "self" is not a numeric process entry.
    proc.write("self/cmdline", std::string("linuxdcpp\0", 10));
    // Entry 56 has only a short name, which names a client.
    proc.write("56/comm", "DCPlusPlus.exe\n");
    const auto found = DcClientProcess::find(proc.path());
    ASSERT_TRUE(found);
    // Entries 34 and 56 both name a client, and either one may be reported.
    EXPECT_TRUE(found->pid == 34 || found->pid == 56) << found->pid;
    TempFolder none;
    // A process list holding only init yields no client.
    none.write("1/cmdline", std::string("/sbin/init\0", 11));
    EXPECT_FALSE(DcClientProcess::find(none.path()));
}

}  // namespace
}  // namespace zt::test
