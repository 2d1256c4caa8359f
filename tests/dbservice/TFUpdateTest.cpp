// The update window on the offscreen platform: the version check at creation fills the
// versions, checks "Изменения в новом билде" and shows its page; the activation check asks
// once per showing; choosing an item loads its list; a change text shows as itself.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "dbservice/ui/TFUpdate.h"
#include "support/AppFixture.h"
#include "widgets/HtmlView.h"

namespace zt::test {
namespace {

// Stands in for the downloader: each fetch only counts itself and reports true, so a test can
// assert that its path never downloads anything.
class NoFetch : public UpdateFetcher {
public:
    bool fetch(const std::vector<std::string>&, const std::vector<std::string>&) override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

struct TFUpdateTest : AppFixture, ::testing::Test {
    // Scripts every statement the window may send: the latest version, then the change lists for
    // the new build and for this build, each keyed by the statement text that the probe builds.
    TFUpdateTest()
    {
        // The window splits this string into version "7.5.41" and build "295", as the first test
        // asserts.
        session.programVersion = "7.5.41.295";
        session.levelAccess = "5";
        session.centralConnectionString = "Data Source=central;Initial Catalog=ZarvelToolKit";
        sql.answer(SelfUpdate::latestVersionStatement(), {"Version"}, {{SqlValue("7.5.42")}});
        // The first text holds <, < and &, and the page test finds it verbatim in the plain text,
        // so it is shown as text and not read as markup.
        sql.answer(probe.changeListStatement(ChangeList::NewBuild), {"ChangeType", "ChangeText", "Ver"},
                   {{SqlValue("Новое"), SqlValue("x < y & z"), SqlValue("7.5.42")},
                    {SqlValue("Новое"), SqlValue("второе"), SqlValue("7.5.42")}});
        sql.answer(probe.changeListStatement(ChangeList::ThisBuild), {"ChangeType", "ChangeText", "Ver"},
                   {{SqlValue("Исправлено"), SqlValue("в этом билде"), SqlValue("7.5.41")}});
    }

    // Each helper finds a child widget by its object name, so renaming a widget in the window
    // breaks these lookups.
    static QString text(QWidget& window, const char* name)
    {
        return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    static QString page(QWidget& window)
    {
        return window.findChild<HtmlView*>(QStringLiteral("WebBrowser1"))->toPlainText();
    }
    static bool checked(QWidget& window, int item)
    {
        return window.findChild<QAbstractButton*>(QStringLiteral("History%1").arg(item))->isChecked();
    }

    // Used here only to build the change-list statements, with the same program version as the
    // session.
    SelfUpdate probe{context, "7.5.41.295", 1};
    NoFetch fetcher;
};

TEST_F(TFUpdateTest, TheCheckAtCreationShowsTheNewBuildsChanges)
{
    // In Notify mode the check runs during construction: the labels are filled and the notice is
    // shown before the window is ever shown.
    settings.checkUpdate = UpdateMode::Notify;
    dialogs.answerAlways(1);
    TFUpdate window(context, fetcher);

    EXPECT_EQ(text(window, "CurrentVersion"), QStringLiteral("7.5.41"));
    EXPECT_EQ(text(window, "Build"), QStringLiteral("295"));
    EXPECT_EQ(text(window, "LatestVersion"), QStringLiteral("7.5.42"));
    // "2" is the number of rows scripted for the new build's list.
    EXPECT_EQ(text(window, "NewChanges"), QStringLiteral("2"));
    EXPECT_TRUE(checked(window, 1));
    EXPECT_TRUE(page(window).contains(QStringLiteral("- x < y & z"))) << page(window).toStdString();
    ASSERT_EQ(dialogs.firstLines().size(), 1u);
    EXPECT_TRUE(dialogs.firstLines()[0].starts_with("Доступная новая версия"));

    // A showing that starts with the version already known must not ask again, so the dialog count
    // stays at the single notice.
    window.show();
    QTest::qWait(50);
    EXPECT_EQ(dialogs.shown().size(), 1u) << "the version is known: no question";

    // History0 selects this build's list, which comes from the scripted statement and not from the
    // fetcher.
    window.findChild<QAbstractButton*>(QStringLiteral("History0"))->click();
    EXPECT_TRUE(page(window).contains(QStringLiteral("в этом билде")));
    EXPECT_EQ(fetcher.calls, 0);
}

TEST_F(TFUpdateTest, TheActivationAsksOncePerShowingUntilTheVersionIsKnown)
{
    // In Manual mode construction sends no statement, and the latest version shows as "0" until a
    // check succeeds.
    settings.checkUpdate = UpdateMode::Manual;
    TFUpdate window(context, fetcher);
    EXPECT_EQ(text(window, "LatestVersion"), QStringLiteral("0"));
    EXPECT_TRUE(sql.statements().empty());

    dialogs.thenAnswer(3);  // "Нет"
    window.show();
    // The question is asked after the window appears, so the test waits for it rather than
    // checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.shown().size() == 1; }, 5000));
    // A second activation during the same showing must not ask again, even though the answer left
    // the version unknown.
    window.activateWindow();
    QTest::qWait(50);
    EXPECT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(text(window, "LatestVersion"), QStringLiteral("0"));

    // Hiding and showing again starts a new showing, which asks once more; answer 1 accepts this
    // time and runs the check.
    window.hide();
    dialogs.thenAnswer(1);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(window, "LatestVersion") == QStringLiteral("7.5.42"); }, 5000));
    EXPECT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(text(window, "NewChanges"), QStringLiteral("2"));
    EXPECT_TRUE(checked(window, 1));
}

}  // namespace
}  // namespace zt::test
