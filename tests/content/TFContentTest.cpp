// The content statistics window on the offscreen platform: folders and kinds at the first
// showing, the kinds in use checked by their exact names, the catalogue grid, and the
// missing products of the chosen folder with the statistics and Stop hidden again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include "content/ui/TFContent.h"
#include "support/AppFixture.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt::test {
namespace {

class ContentWindow : public ::testing::Test, protected AppFixture {
protected:
    // The two content folders hold 5101 and 5102 respectively, and both products are in use. Kind
    // 7's name ends in a space, and kind 8's name extends it.
    ContentWindow()
    {
        profile.setAllDatabases("Data Source=branch;");
        settings.contentFolders = {(folder / "Disk1/internal").string() + "/", (folder / "Disk2/internal").string() + "/"};
        folder.write("Disk1/internal/5101.zip", "zip");
        folder.write("Disk2/internal/5102.zip", "zip");
        sql.answer(ContentStatistics::kindsStatement(), {"TPKINDID", "Name"},
                   {{SqlValue("7"), SqlValue("Электронный экзамен ")},
                    {SqlValue("8"), SqlValue("Электронный экзамен 2")},
                    {SqlValue("12"), SqlValue("Рабочий учебник")}});
        sql.answer(ContentStatistics::productsStatement(), {"TPID"}, {{SqlValue("5101")}, {SqlValue("5102")}});
    }

    void showAndLoad()
    {
        window.show();
        // Kinds load after show, so the test waits up to 20 seconds for three items.
        QTRY_COMPARE_WITH_TIMEOUT(window.kinds().count(), 3, 20000);
    }

    TFContent window{context};
};

TEST_F(ContentWindow, ListsFoldersAndKindsAndChecksTheKindsInUseByExactName)
{
    showAndLoad();
    ASSERT_EQ(window.folders().count(), 2);
    EXPECT_EQ(window.folders().currentRow(), 0);
    // The shown kind name is trimmed of its trailing space.
    EXPECT_EQ(window.kinds().item(0)->text(), QStringLiteral("Электронный экзамен"));
    // Kinds 7 and 12 get checked. Kind 8, whose name only extends kind 7's, stays unchecked.
    window.checkKindsInUse();
    EXPECT_EQ(window.kinds().item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(window.kinds().item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(window.kinds().item(2)->checkState(), Qt::Checked);

    // The statement is built from the checked ids 7 and 12. The grid shows id, kind, code, size,
    // which is not the query's column order.
    sql.answer(ContentStatistics::catalogueStatement({"7", "12"}), {"TPID", "TPCode", "FileSize", "TPKindID"},
               {{SqlValue("5101"), SqlValue("ЭКО01-01"), SqlValue("1048576"), SqlValue("12")},
                {SqlValue("5102"), SqlValue("ЭКО01-02"), SqlValue("2048"), SqlValue("7")}});
    window.listCatalogue();
    ASSERT_EQ(window.catalogueGrid().rowCount(), 2);
    EXPECT_EQ(window.catalogueGrid().item(1, 0)->text(), QStringLiteral("5102"));
    EXPECT_EQ(window.catalogueGrid().item(1, 1)->text(), QStringLiteral("7"));
    EXPECT_EQ(window.catalogueGrid().item(1, 2)->text(), QStringLiteral("ЭКО01-02"));
    EXPECT_EQ(window.catalogueGrid().item(1, 3)->text(), QStringLiteral("2048"));
}

TEST_F(ContentWindow, TheImportEntryListsWhatTheChosenFolderLacks)
{
    showAndLoad();
    QAction* entry = nullptr;
    // The import entry is found only by its menu text.
    for (QAction* action : window.menu().findChildren<QAction*>())
        if (action->text() == QStringLiteral("Импорт по каталогу с пропуском существующих файлов"))
            entry = action;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    // Disk1 is row 0 and holds 5101, so of the two products found only 5102.zip is missing. Stop
    // is hidden once the listing ends.
    EXPECT_EQ(window.zipFiles().toPlainText(), QStringLiteral("5102.zip"));
    EXPECT_EQ(window.foundLabel().text(), QStringLiteral("2"));
    EXPECT_EQ(window.presentLabel().text(), QStringLiteral("1"));
    EXPECT_FALSE(window.stopButton().isVisible());

    // Choosing Disk2 and listing again reverses it: 5101.zip is the one missing.
    window.folders().setCurrentRow(1);
    window.listMissing();
    EXPECT_EQ(window.zipFiles().toPlainText(), QStringLiteral("5101.zip"));
}

}  // namespace
}  // namespace zt::test
