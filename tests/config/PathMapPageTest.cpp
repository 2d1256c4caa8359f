// The tab "Пути Windows" of the settings window on the offscreen platform: the map table
// edits the model at once, faulty rows are marked and take no part, mounted shares are
// shown read-only, and the unmapped Windows paths of the settings are listed.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "config/core/ShareMounts.h"
#include "config/ui/PathMapPage.h"
#include "config/ui/TFSettings.h"
#include "platform/MountTable.h"
#include "support/AppFixture.h"

namespace zt {
namespace {

// A MountTable whose text is whatever the test last stored in table, so new mounts can be added
// between reads without touching the kernel's table.
class FixedMountTable : public MountTable {
public:
    std::string table;
    std::string text() const override { return table; }
};

// Collects the text of every row of the list in order, so a whole list can be compared against one
// QStringList.
QStringList listed(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items;
}

class PathMapPageTest : public testing::Test {
protected:
    PathMapPageTest()
    {
        f.folder.write("Settings.ini", "ProfileDefault=Main\r\nLevelAccess=OGHV\r\n"
                                       "PathDownLoadContentRORUD=C:\\Zarvel\\Download\\\r\n"
                                       "ContentRORUD00=\\\\FILESRV\\Content\\Disk1\\\r\nContentRORUD01=/srv/b/\r\n"
                                       "PathMap00=D:\\|/mnt/d\r\n");
        f.folder.write("LocalBase.mdb", "");
        mountTable.table = "97 29 0:48 / /mnt/content rw - cifs //FILESRV/Content rw\n";
        // Every test builds its TFSettings after this, so the window reads mounts through the
        // context from its first showing.
        f.context.shareMounts = &mounts;
    }

    void edit(QTableWidget& grid, int row, int column, const QString& text)
    {
        // Setting the text of a table item fires the table's itemChanged signal, so no real editor
        // is opened.
        grid.item(row, column)->setText(text);  // as typing into the cell ends
    }

    test::AppFixture f;
    FixedMountTable mountTable;
    // Declared after mountTable because it is built from it, and members are constructed in
    // declaration order.
    ShareMounts mounts{mountTable};
};

TEST_F(PathMapPageTest, ShowsTheMapTheMountsAndWhatIsStillUnmapped)
{
    TFSettings window(f.context);
    PathMapPage& page = window.pathMapPage();
    EXPECT_EQ(window.tabs().tabText(window.tabs().indexOf(&page)), QStringLiteral("Пути Windows"));
    // The single PathMap00 line is split at '|' into the Windows column and the local column.
    ASSERT_EQ(page.map().rowCount(), 1);
    EXPECT_EQ(page.map().item(0, 0)->text(), QStringLiteral("D:\\"));
    EXPECT_EQ(page.map().item(0, 1)->text(), QStringLiteral("/mnt/d"));
    ASSERT_EQ(page.mounts().rowCount(), 1);
    // The mount source //FILESRV/Content is shown with backslashes, as a Windows share path.
    EXPECT_EQ(page.mounts().item(0, 0)->text(), QStringLiteral("\\\\FILESRV\\Content"));
    EXPECT_EQ(page.mounts().item(0, 1)->text(), QStringLiteral("/mnt/content"));
    EXPECT_EQ(page.mounts().editTriggers(), QAbstractItemView::NoEditTriggers);
    // The share folder is mounted: only the download folder is left.
    EXPECT_EQ(listed(page.unmapped()),
              QStringList{QStringLiteral("C:\\Zarvel\\Download\\  (Временная папка для скачки контента)")});
}

// Each cell edit rechecks its row. The model holds only usable rows in table order, and the
// unmapped list follows the model.
TEST_F(PathMapPageTest, RowsChangeTheModelAtOnceAndFaultyRowsTakeNoPart)
{
    TFSettings window(f.context);
    PathMapPage& page = window.pathMapPage();
    page.addRow();
    EXPECT_EQ(page.map().rowCount(), 2);
    EXPECT_EQ(f.settings.pathMap.size(), 1u) << "an empty row is no entry";

    edit(page.map(), 1, 0, QStringLiteral("c:\\zarvel"));
    edit(page.map(), 1, 1, QStringLiteral("relative/folder"));
    EXPECT_EQ(f.settings.pathMap.size(), 1u) << "a local folder must be absolute";
    // The tooltip goes on the local-folder cell that made the row faulty.
    EXPECT_FALSE(page.map().item(1, 1)->toolTip().isEmpty()) << "the faulty row says why";
    // The faulty row maps nothing, so the download folder is still listed.
    EXPECT_EQ(page.unmapped().count(), 1);

    edit(page.map(), 1, 1, QStringLiteral("/home/admin/zarvel"));
    EXPECT_EQ(f.settings.pathMap, (std::vector<PathMapEntry>{{"D:\\", "/mnt/d"}, {"c:\\zarvel", "/home/admin/zarvel"}}));
    EXPECT_TRUE(page.map().item(1, 1)->toolTip().isEmpty());
    EXPECT_EQ(page.unmapped().count(), 0);
    EXPECT_EQ(f.context.localPath("C:\\Zarvel\\Download\\").path, "/home/admin/zarvel/Download/");
    EXPECT_TRUE(window.service().changed());

    page.map().setCurrentCell(0, 0);
    page.removeCurrentRow();
    EXPECT_EQ(f.settings.pathMap, (std::vector<PathMapEntry>{{"c:\\zarvel", "/home/admin/zarvel"}}));
}

TEST_F(PathMapPageTest, ChooseFolderFillsTheCurrentRowAndRefreshFollowsALoad)
{
    TFSettings window(f.context);
    PathMapPage& page = window.pathMapPage();
    QString askedFrom;
    // The lambda records the folder the choice starts from and returns a fixed folder, so both
    // sides of the call can be checked.
    page.setFolderChooser([&](const QString& start) {
        askedFrom = start;
        return QStringLiteral("/srv/chosen");
    });
    page.map().setCurrentCell(0, 0);
    page.chooseFolder();
    // The choice starts from the local folder of the current row, and its answer replaces that
    // folder in the model.
    EXPECT_EQ(askedFrom, QStringLiteral("/mnt/d"));
    EXPECT_EQ(f.settings.pathMap, (std::vector<PathMapEntry>{{"D:\\", "/srv/chosen"}}));

    // "Отменить изменения" reads the file again: the table follows the model.
    window.cancelChanges();
    // The file still holds /mnt/d, so reloading discards the chosen folder in both model and
    // table.
    EXPECT_EQ(page.map().item(0, 1)->text(), QStringLiteral("/mnt/d"));

    // A share mounted later is found by "Обновить".
    mountTable.table += "98 29 0:49 / /mnt/z rw - smb3 //NEWSRV/z rw\n";
    // The button is found by its object name, and clicking it rereads the mount table.
    page.findChild<QPushButton*>(QStringLiteral("ShareMountsRefresh"))->click();
    EXPECT_EQ(page.mounts().rowCount(), 2);
}

TEST_F(PathMapPageTest, ShowPathMapOpensTheWindowOnThatTab)
{
    TFSettings window(f.context);
    window.showPathMap();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.tabs().currentWidget(), &window.pathMapPage());
    window.hide();
    window.show();
    // Only showPathMap selects the map tab, and a plain show after hiding starts again on tab 0.
    EXPECT_EQ(window.tabs().currentIndex(), 0) << "an ordinary showing starts on the first tab";
}

}  // namespace
}  // namespace zt
