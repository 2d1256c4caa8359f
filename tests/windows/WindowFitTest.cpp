// The fit check on small windows: each case builds one control that cuts its text and the
// same control with room enough; the check must name the first and pass the second.

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "windowshots/WindowFit.h"

namespace zt {
namespace {

// Long enough that each control below cuts it at the small sizes used.
const QString Long = QStringLiteral("Идентификатор филиала в сети");

// The parameterised test runs each case twice, cut and then roomy, and named must begin the first
// finding in the cut pass.
struct FitCase {
    const char* name;
    // Puts the control into the window; roomy gives it the room its text needs.
    std::function<void(QWidget& window, bool roomy)> build;
    const char* named;  // what the finding names
};

QLabel* label(QWidget& window, bool roomy)
{
    auto* label = new QLabel(Long, &window);
    // Cut at 60 px; the roomy width is the label's own size hint, the room its whole text asks
    // for.
    label->setFixedWidth(roomy ? label->sizeHint().width() : 60);
    return label;
}

void wrappedLabel(QWidget& window, bool roomy)
{
    auto* label = new QLabel(Long + QStringLiteral(" ") + Long + QStringLiteral(" ") + Long, &window);
    label->setWordWrap(true);
    label->setFixedWidth(150);
    // Three copies wrap within 150 px. The cut height is one text line; the roomy height is what
    // heightForWidth(150) reports for all the lines.
    label->setFixedHeight(roomy ? label->heightForWidth(150) : label->fontMetrics().height());
}

void richLabel(QWidget& window, bool roomy)
{
    // The bold tags make the label rich text, cut here at 80 px.
    auto* label = new QLabel(QStringLiteral("<b>") + Long + QStringLiteral("</b>"), &window);
    label->setFixedWidth(roomy ? label->sizeHint().width() : 80);
}

void pushButton(QWidget& window, bool roomy)
{
    // The & is a mnemonic mark and is not drawn; the roomy width comes from the button's size
    // hint.
    auto* button = new QPushButton(QStringLiteral("&Проверить соединение"), &window);
    button->setFixedWidth(roomy ? button->sizeHint().width() : 70);
}

void checkBox(QWidget& window, bool roomy)
{
    auto* box = new QCheckBox(Long, &window);
    box->setFixedWidth(roomy ? box->sizeHint().width() : 90);
}

void groupBox(QWidget& window, bool roomy)
{
    auto* box = new QGroupBox(Long, &window);
    // The height stays 60 in both passes; only the title's width changes.
    box->setFixedSize(roomy ? 400 : 60, 60);
}

void tabs(QWidget& window, bool roomy)
{
    auto* tabs = new QTabWidget(&window);
    // Six captions in 300 px force scroll arrows, while 900 px shows them all. The finding names
    // QTabBar, the bar inside the tab widget.
    for (const char* caption : {"Информация", "SQL подключение", "Доступ", "Автоматизация", "Источники", "FTP/HTTP"})
        tabs->addTab(new QWidget, QString::fromUtf8(caption));
    tabs->setFixedSize(roomy ? 900 : 300, 120);
}

void header(QWidget& window, bool roomy)
{
    auto* table = new QTableWidget(2, 2, &window);
    table->setHorizontalHeaderLabels({QStringLiteral("ID филиала"), QStringLiteral("Ключ")});
    table->setFixedSize(400, 150);
    // resizeColumnsToContents widens the first column to its header caption; a width of 20 px cuts
    // that caption.
    if (roomy)
        table->resizeColumnsToContents();
    else
        table->setColumnWidth(0, 20);
}

void toolBar(QWidget& window, bool roomy)
{
    auto* bar = new QToolBar(&window);
    // Twelve text-only actions in 200 px leave some hidden; the roomy width is the bar's own size
    // hint.
    for (int i = 0; i < 12; ++i)
        bar->addAction(QStringLiteral("Действие %1").arg(i));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setFixedWidth(roomy ? bar->sizeHint().width() : 200);
}

class WindowFitCheck : public testing::TestWithParam<FitCase> {};

TEST_P(WindowFitCheck, NamesTheCutTextAndPassesTheRoomyOne)
{
    for (bool roomy : {false, true}) {
        // A fresh window for each pass, so the cut control never takes part in the roomy check.
        QWidget window;
        window.resize(1000, 300);
        GetParam().build(window, roomy);
        window.show();
        // The window must be shown and exposed before the check measures it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QStringList found = WindowFit::check(window);
        if (roomy) {
            EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
        } else {
            ASSERT_FALSE(found.isEmpty());
            // Only the first finding is checked to start with the expected class name.
            EXPECT_TRUE(found.front().startsWith(QString::fromLatin1(GetParam().named))) << found.front().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, WindowFitCheck,
                         testing::Values(FitCase{"Label", [](QWidget& w, bool r) { label(w, r); }, "QLabel"},
                                         FitCase{"WrappedLabel", wrappedLabel, "QLabel"},
                                         FitCase{"RichTextLabel", richLabel, "QLabel"},
                                         FitCase{"PushButton", pushButton, "QPushButton"},
                                         FitCase{"CheckBox", checkBox, "QCheckBox"},
                                         FitCase{"GroupBoxTitle", groupBox, "QGroupBox"},
                                         FitCase{"TabBar", tabs, "QTabBar"},
                                         FitCase{"ColumnHeader", header, "QHeaderView"},
                                         FitCase{"ToolBar", toolBar, "QToolBar"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowFitCheck, SkipsWhatTheUserCannotSee)
{
    QWidget window;
    window.resize(300, 200);
    auto* hidden = new QLabel(Long, &window);
    hidden->setFixedWidth(20);
    hidden->hide();
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 300, 200);
    tabs->addTab(new QWidget, QStringLiteral("Один"));
    // The page has no parent yet; addTab gives it to the tab widget.
    auto* page = new QWidget;
    (new QLabel(Long, page))->setFixedWidth(20);
    tabs->addTab(page, QStringLiteral("Два"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Neither the hidden label nor the label on the second tab, which is not current, is reported,
    // and both tab captions fit.
    EXPECT_TRUE(WindowFit::check(window).isEmpty()) << WindowFit::check(window).join(QLatin1Char('\n')).toStdString();
    tabs->setCurrentIndex(1);
    // Once the second tab is current, its 20 px label is the single finding.
    EXPECT_EQ(WindowFit::check(window).size(), 1);
}

TEST(WindowFitCheck, MnemonicMarksAreNotDrawn)
{
    EXPECT_EQ(WindowFit::withoutMnemonic(QStringLiteral("&Сохранить")), QStringLiteral("Сохранить"));
    // A doubled && is drawn as one &.
    EXPECT_EQ(WindowFit::withoutMnemonic(QStringLiteral("FTP && HTTP")), QStringLiteral("FTP & HTTP"));
}

}  // namespace
}  // namespace zt
