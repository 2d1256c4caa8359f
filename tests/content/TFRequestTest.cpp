// The product-orders window on the offscreen platform against the scripted databases and
// a real FTP server (pyftpdlib) on 127.0.0.1: the server and the order files at each
// showing (each name once), an order sent and listed, an empty list refused, a failed
// upload that keeps the file, the waiting-list import from the list's menu.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include "content/core/ProductListImport.h"
#include "content/ui/TFRequest.h"
#include "platform/curl/CurlFtpClient.h"
#include "support/AppFixture.h"
#include "support/ServerProcess.h"
#include "support/TransferServers.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt::test {
namespace {

// Collects the combo texts in order, so duplicates and order both show in comparisons.
QStringList comboItems(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

bool logHas(const LogPane& pane, const std::string& line)
{
    const auto lines = pane.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class RequestWindow : public ::testing::Test, protected AppFixture {
protected:
    // The server and window members are initialised before this body runs; the FTP server's root
    // is the "server" folder and it accepts filial/demo.
    RequestWindow()
    {
        settings.showSqlQuery = false;
        settings.ftpPassive = true;
        session.filialId = "305";
        std::filesystem::create_directories(folder / "server");
        // An existing order file with CRLF line ends, so the combo starts with Request_305-1.txt.
        folder.write("Заказы/Request_305-1.txt", "5101.zip\r\n");
        context.newFtpClient = [] { return std::make_unique<CurlFtpClient>(); };
        server = std::make_unique<TransferServer>("ftp", folder / "server", std::vector<std::string>{}, "filial", "demo");
    }
    // Scripts the order server's settings with the given port, so each test chooses a live or dead
    // port.
    void ordersServerAt(int port)
    {
        sql.answer(ProductOrder::serverStatement(), {"RequestServer", "RequestLogin", "RequestPassword", "RequestPort"},
                   {{SqlValue("127.0.0.1"), SqlValue("filial"), SqlValue("demo"), SqlValue(std::to_string(port))}});
    }
    void showAndLoad()
    {
        window.show();
        QTRY_COMPARE_WITH_TIMEOUT(window.server().text(), QStringLiteral("127.0.0.1"), 20000);
    }
    // Hiding and showing starts a second load; it is done once the settings-check line has been
    // logged twice.
    void showAgain()
    {
        window.hide();
        window.show();
        auto loads = [this] {
            const auto lines = window.log().lines();
            return std::count(lines.begin(), lines.end(), "Проверка настроек и подключения...");
        };
        QTRY_COMPARE_WITH_TIMEOUT(loads(), 2, 20000);
    }
    // Puts the list into the text box, clicks Send and waits until the window is no longer busy.
    void send(const QString& list)
    {
        window.zipFiles().setPlainText(list);
        window.sendButton().click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isBusy(), 20000);
    }

    std::unique_ptr<TransferServer> server;
    TFRequest window{context};
};

TEST_F(RequestWindow, ShowsTheServiceTheServerAndTheOrderFilesOnceEach)
{
    ordersServerAt(server->port());
    showAndLoad();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Модуль формирования/получения заказов учебных продуктов"));
    EXPECT_EQ(comboItems(window.orderFiles()), QStringList{QStringLiteral("Request_305-1.txt")});
    // After the second showing the combo still holds the file once, so a reload does not add names
    // again.
    showAgain();
    EXPECT_EQ(comboItems(window.orderFiles()), QStringList{QStringLiteral("Request_305-1.txt")});
    // Fetching orders back has no operation: its controls are shown, not usable.
    EXPECT_FALSE(window.receiveButton().isEnabled());
    // Exactly three check boxes exist, and none of them can be used.
    const auto boxes = window.findChildren<QCheckBox*>();
    EXPECT_EQ(boxes.size(), 3);
    for (QCheckBox* box : boxes)
        EXPECT_FALSE(box->isEnabled());
    QStringList menu;
    // Separators are skipped so only the eight entries are compared, in their order.
    for (QAction* action : window.listMenu().actions())
        if (!action->isSeparator())
            menu << action->text();
    EXPECT_EQ(menu, (QStringList{"Импорт из TPRequest.xml", "Импорт из листа ожидания (нужные на текущий момент)",
                                 "Импорт из мешка листа ожидания (все возможные продукты)",
                                 "Импорт из мешка листа ожидания с пропуском существующих файлов",
                                 "Импорт из текстового файла", "Экспорт в файл ADLSearch.xml для DC++",
                                 "Экспорт в текстовый файл", "Очистить"}));
}

TEST_F(RequestWindow, SendsTheOrderAndListsItsFile)
{
    ordersServerAt(server->port());
    // The stored counter is 1 and writing back 2 is scripted to affect one row, so the new order
    // takes number 2.
    localSql.answer(ProductOrder::counterStatement(), {"RequestID"}, {{SqlValue("1")}});
    localSql.count(ProductOrder::storeCounterStatement(2), 1);
    showAndLoad();
    send(QStringLiteral("405060.zip\n5101\n"));
    // Each line ends with CRLF, ".zip" is added to 5101, and the trailing blank line is dropped.
    EXPECT_EQ(folder.read("server/Request_305-2.txt"), "405060.zip\r\n5101.zip\r\n");
    // The sent file joins the list after the existing one and becomes the current item.
    EXPECT_EQ(comboItems(window.orderFiles()),
              (QStringList{QStringLiteral("Request_305-1.txt"), QStringLiteral("Request_305-2.txt")}));
    EXPECT_EQ(window.orderFiles().currentText(), QStringLiteral("Request_305-2.txt"));
    EXPECT_TRUE(window.sendButton().isVisible());
    EXPECT_FALSE(window.stopButton().isVisible());
}

TEST_F(RequestWindow, RefusesAnEmptyListAndKeepsAnOrderWhoseUploadFailed)
{
    ordersServerAt(ServerProcess::freePort());  // nobody listens there
    localSql.answer(ProductOrder::counterStatement(), {"RequestID"}, {{SqlValue("1")}});
    localSql.count(ProductOrder::storeCounterStatement(2), 1);
    showAndLoad();
    // A list of only blanks and line ends counts as empty: the refusal is logged and no local
    // statement runs, so the counter is left alone.
    send(QStringLiteral("\n  \n"));
    QTRY_VERIFY_WITH_TIMEOUT(logHas(window.log(), ProductOrder::EmptyList), 5000);
    EXPECT_TRUE(localSql.statements().empty());

    // Against the dead port the upload fails, but the numbered file is kept in the local orders
    // folder with CRLF ends and is selected.
    send(QStringLiteral("405060.zip"));
    QTRY_VERIFY_WITH_TIMEOUT(logHas(window.log(), "Заказ не отправлен; файл заказа сохранен: Заказы/Request_305-2.txt"),
                             5000);
    EXPECT_EQ(folder.read("Заказы/Request_305-2.txt"), "405060.zip\r\n");
    EXPECT_EQ(window.orderFiles().currentText(), QStringLiteral("Request_305-2.txt"));
}

TEST_F(RequestWindow, TheWaitingListImportFillsTheList)
{
    ordersServerAt(server->port());
    // The waiting-list import reads from the branch databases set here.
    profile.setAllDatabases("Data Source=branch;");
    sql.answer(ProductListImport::waitingListStatement(), {"TPID"}, {{SqlValue("5101")}, {SqlValue("0405060")}});
    showAndLoad();
    window.importWaitingList();
    // "0405060" loses its leading zero and both codes get ".zip", one per line with LF ends.
    QTRY_COMPARE_WITH_TIMEOUT(window.zipFiles().toPlainText(), QStringLiteral("5101.zip\n405060.zip"), 20000);
    EXPECT_TRUE(window.zipFiles().isVisible());
    // The log reports how many products were found, two here.
    QTRY_VERIFY_WITH_TIMEOUT(logHas(window.log(), "Требуется - 2"), 5000);
}

}  // namespace
}  // namespace zt::test
