// The download window's "Импорт" and "Экспорт" menus on the offscreen platform: the
// captions of both menus, the imports filling the list (the demo's TPRequest.xml, a text
// list, the catalogue through the scripted client) and the exports written from it.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QCoreApplication>
#include <QPlainTextEdit>

#include <filesystem>

#include "common/TextCodec.h"
#include "content/ContentFixture.h"
#include "content/core/ContentServerList.h"
#include "content/core/ProductListImport.h"
#include "content/ui/ProductListMenus.h"
#include "content/ui/TFFTPISOT.h"
#include "widgets/LogPane.h"

namespace zt::test {
namespace {

// Captions of the actions; separators are skipped so the lists compare without blanks.
QStringList texts(const QList<QAction*>& actions)
{
    QStringList list;
    for (QAction* action : actions)
        if (!action->isSeparator())
            list << action->text();
    return list;
}

// Matches the caption exactly, `&` mnemonics included. Returns null when no top-level menu has
// that title.
QMenu* menuNamed(QMenuBar& bar, const QString& title)
{
    for (QAction* action : bar.actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// True only for an exact match with a whole line of the pane.
bool logHas(const LogPane& pane, const std::string& line)
{
    for (const auto& l : pane.lines())
        if (l == line)
            return true;
    return false;
}

// The fixture's server name shows up in the pop-up's FileZilla caption. With no central connection
// and a failing local statement, no content servers are read.
class ProductListMenusTest : public ::testing::Test, protected ContentFixture {
protected:
    ProductListMenusTest()
    {
        settings.serverFtpIsot = "orders.example";
        settings.pathDownLoadContent = (folder / "Download").string() + "/";
        settings.showSqlQuery = false;
        session.centralConnectionString.clear();
        localSql.fail(ContentServerList::localStatement(), "no local base");
    }
};

TEST_F(ProductListMenusTest, TheMenuBarAndThePopUpOfferEveryCommand)
{
    TFFTPISOT window(context);
    auto* bar = window.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* imports = menuNamed(*bar, QStringLiteral("Импорт"));
    QMenu* exports = menuNamed(*bar, QStringLiteral("Экспорт"));
    ASSERT_TRUE(imports && exports);
    EXPECT_EQ(texts(imports->actions()),
              (QStringList{"Импорт из &TPRequest.xml", "Импорт из мешка листа ожидания (все возможные продукты)",
                           "Импорт из мешка листа ожидания с пропуском существующих файлов",
                           "Импорт из листа ожидания (нужные на текущий момент)", "Импорт за сезон...",
                           "Импорт из текстового файла"}));
    // Index 4 is "Импорт за сезон...", whose submenu lists the seasons.
    QMenu* seasons = imports->actions()[4]->menu();
    ASSERT_NE(seasons, nullptr);
    // Each season's mnemonic falls on a different character (2, 0, 1, 9), giving four distinct
    // keys.
    EXPECT_EQ(texts(seasons->actions()), (QStringList{"&2011-2", "2&011-9", "20&12-2", "2012-&9"}));
    EXPECT_EQ(texts(exports->actions()),
              (QStringList{"Экспорт в файл ADLSearch.xml для ADL поиска в DC++", "Экспорт в текстовый файл"}));

    // The pop-up is identified as the menu holding "Очистить". If several match, the last one
    // found is kept.
    QMenu* popup = nullptr;
    for (QMenu* menu : window.findChildren<QMenu*>())
        if (texts(menu->actions()).contains(QStringLiteral("Очистить")))
            popup = menu;
    ASSERT_NE(popup, nullptr);
    const QStringList items = texts(popup->actions());
    EXPECT_TRUE(items.contains(QStringLiteral("Импорт из TPRequest.xml")));
    EXPECT_TRUE(items.contains(QStringLiteral("Импорт требуемых продуктов за...")));
    EXPECT_TRUE(items.contains(
        QStringLiteral("Экспорт в файл FileZilla.xml для загрузки задания через FileZilla с orders.example\\forsend")));

    // The database imports are closed to the home operating mode.
    session.operatingMode = OperatingModeName::Home;
    window.listMenus().refresh();
    EXPECT_FALSE(imports->actions()[1]->isEnabled());
    EXPECT_TRUE(imports->actions()[0]->isEnabled());
}

TEST_F(ProductListMenusTest, TheDemoOrderFileFillsTheList)
{
    TFFTPISOT window(context);
    // The demo's order file lists four codes, and each becomes a ".zip" name.
    const std::filesystem::path file = std::filesystem::path(ZT_DEMO_PROGRAM_DIR) / "TPRequest.xml";
    window.listMenus().importTpRequest(file);
    EXPECT_EQ(window.fileList(), (std::vector<std::string>{"405060.zip", "405063.zip", "405065.zip", "5104.zip"}));
    EXPECT_TRUE(logHas(window.log(), "Загружаем список из: " + file.string()));
    EXPECT_TRUE(logHas(window.log(), "Найдено 4 файлов."));
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Успешно импортировал список ZIP из файла TPRequest.xml."});
}

TEST_F(ProductListMenusTest, ACutOrderFileKeepsItsCodesAndIsReported)
{
    TFFTPISOT window(context);
    // The XML is cut off inside the second TPID. The complete code before the cut is kept, and the
    // import is reported as partial.
    const auto file = folder.write("cut.xml", "<r><TPID>405060</TPID><TPID>4050");
    window.listMenus().importTpRequest(file);
    EXPECT_EQ(window.fileList(), std::vector<std::string>{"405060.zip"});
    EXPECT_TRUE(logHas(window.log(), "Найдено 1 файлов."));
    EXPECT_EQ(events.texts(), std::vector<std::string>{"Не смог полностью импортировать список ZIP из файла TPRequest.xml."});
}

TEST_F(ProductListMenusTest, TextExportAndImportGoRoundAndTheCatalogueFillsTheList)
{
    sql.answer(ProductListImport::catalogueStatement(), {"TPID"}, {{SqlValue("5101")}, {SqlValue("405060")}});
    TFFTPISOT window(context);
    window.show();  // fills the download folder from the settings
    // Lets the work queued by `show` run before the import starts.
    QCoreApplication::processEvents();
    window.listMenus().importCatalogue(false);
    EXPECT_EQ(window.fileList(), (std::vector<std::string>{"5101.zip", "405060.zip"}));
    EXPECT_TRUE(window.findChild<QPlainTextEdit*>("ZipFiles")->isVisibleTo(&window));
    EXPECT_FALSE(window.isRunning());

    // `exportText` adds ".txt" to "list". Importing that file back restores the same two names in
    // the same order.
    window.listMenus().exportText(folder / "list");
    EXPECT_EQ(folder.read("list.txt"), "5101.zip\r\n405060.zip\r\n");
    EXPECT_TRUE(logHas(window.log(), "Список сохранен!"));
    window.setFileList({});
    window.listMenus().importText(folder / "list.txt");
    EXPECT_EQ(window.fileList(), (std::vector<std::string>{"5101.zip", "405060.zip"}));

    // `exportFileZilla` adds ".xml". Each LocalFile starts with the download folder from the
    // settings.
    window.listMenus().exportFileZilla(folder / "queue");
    EXPECT_TRUE(std::filesystem::exists(folder / "queue.xml"));
    EXPECT_NE(folder.read("queue.xml").find("<LocalFile>" + settings.pathDownLoadContent + "5101.zip</LocalFile>"),
              std::string::npos);
}

}  // namespace
}  // namespace zt::test
