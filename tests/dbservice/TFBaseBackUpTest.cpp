// The backup window on the offscreen platform: its controls, the copy/delete rule, profiles
// through the server box, and a run whose outcome colours the captions.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "dbservice/BackupFixture.h"
#include "dbservice/ui/TFBaseBackUp.h"
#include "widgets/LogPane.h"
#include "widgets/PictureButton.h"

namespace zt::test {
namespace {

// Adds two helpers that read results off the widgets themselves, rather than off the window's API.
struct BackupWindow : BackupFixture, ::testing::Test {
    // Reads the palette's WindowText colour, which is where a run's outcome colours appear.
    QColor textColour(QWidget* widget) { return widget->palette().color(QPalette::WindowText); }
    // Matches the caption exactly and returns nullptr when no label has it, so the callers can
    // report a missing caption.
    QLabel* label(TFBaseBackUp& window, const QString& caption)
    {
        for (auto* each : window.findChildren<QLabel*>())
            if (each->text() == caption)
                return each;
        return nullptr;
    }
};

TEST_F(BackupWindow, HoldsEveryControlWithItsInitialState)
{
    // Built but never shown, so these checks look at the widget tree as the constructor leaves it.
    TFBaseBackUp window(context);
    EXPECT_EQ(window.windowTitle(), "Обслуживание баз");
    QStringList buttons;
    for (auto* each : window.findChildren<PictureButton*>())
        buttons << each->text();
    for (const char* caption : {"Выделить всё", "Снять выделение", "Сохранить конфигурацию бэкапа для указанного сервера",
                                "Начать бэкап баз", "Очистить логи", "Стоп"})
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(caption))) << caption;
    for (const char* caption : {"Сервер с базами", "Логин администратора:", "Пароль администратора:",
                                "Локальный путь к базам (вид с SQL сервера)", "Сетевой путь к базам (вид с этого компа):"})
        EXPECT_NE(label(window, QString::fromUtf8(caption)), nullptr) << caption;
    EXPECT_EQ(window.login().text(), "sa");
    EXPECT_EQ(window.password().echoMode(), QLineEdit::Password);
    // Only the first database starts checked. The loop covers every other index up to
    // `BackupDatabases::Count`.
    EXPECT_TRUE(window.database(0).isChecked());
    for (std::size_t i = 1; i < BackupDatabases::Count; ++i)
        EXPECT_FALSE(window.database(i).isChecked()) << i;
    EXPECT_EQ(window.database(12).text(), "dbTransport");
    EXPECT_TRUE(window.copy().isChecked());
    EXPECT_FALSE(window.deleteAfterCopy().isChecked());
    EXPECT_EQ(window.findChild<QLineEdit*>("BackupPath")->placeholderText(), "Путь куда переносить файлы");
    // The radio buttons share one parent group, and the group's caption is read through its
    // "title" property.
    EXPECT_EQ(window.findChild<QRadioButton*>()->parentWidget()->property("title").toString(), "Базы находятся");
    const QString help = window.findChild<QPlainTextEdit*>("Help")->toPlainText();
    // The help text keeps its explicit "\n" breaks, checked at its start, in its middle and at its
    // end.
    EXPECT_TRUE(help.startsWith("Для восстановления прав требуются права \nадминистратора баз данных. \n\nОграничение: "));
    EXPECT_TRUE(help.contains("3. Название бэкапов всегда будет: \nNameServer_Base_DD_MM_YYYY\n"));
    EXPECT_TRUE(help.endsWith("только ввести логин и пароль администратора."));
}

TEST_F(BackupWindow, DeleteAndDestinationFollowCopy)
{
    TFBaseBackUp window(context);
    auto* destination = window.findChild<QLineEdit*>("BackupPath");
    // Checking delete before clearing copy shows that clearing copy also clears delete, not only
    // disables it.
    window.deleteAfterCopy().setChecked(true);
    window.copy().setChecked(false);
    EXPECT_FALSE(window.deleteAfterCopy().isChecked());
    EXPECT_FALSE(window.deleteAfterCopy().isEnabled());
    EXPECT_FALSE(destination->isEnabled());
    // Re-checking copy enables delete and the destination again, but delete stays unchecked.
    window.copy().setChecked(true);
    EXPECT_FALSE(window.deleteAfterCopy().isChecked());
    EXPECT_TRUE(window.deleteAfterCopy().isEnabled());
    EXPECT_TRUE(destination->isEnabled());
}

TEST_F(BackupWindow, SavedProfileIsListedAtTheNextStartAndLoadedByChoosingTheServer)
{
    {
        TFBaseBackUp window(context);
        window.server().setEditText("HOST\\INST");
        window.database(14).setChecked(true);
        window.findChild<QLineEdit*>("LocalPath")->setText("E:\\Backup\\");
        window.copy().setChecked(false);
        window.findChild<QSpinBox*>("BackupTimeout")->setValue(600);
        ASSERT_TRUE(window.SaveBackupProfile());
        EXPECT_EQ(window.log().lines().back(), "Готово!");
        // Saving does not refresh the open window's server list.
        EXPECT_EQ(window.server().count(), 0) << "a saved profile is listed only at the next start";
    }
    TFBaseBackUp window(context);
    ASSERT_EQ(window.server().count(), 1);
    // The window writes each profile it finds at construction to the main log.
    EXPECT_TRUE(mainLog.contains("Найден профиль бэкапов: HOST\\INST"));
    // Selecting a server in the box loads its profile into the controls.
    window.server().setCurrentIndex(0);
    EXPECT_TRUE(window.database(14).isChecked());
    EXPECT_EQ(window.findChild<QLineEdit*>("LocalPath")->text(), "E:\\Backup\\");
    EXPECT_FALSE(window.copy().isChecked());
    // Delete is disabled after loading because the loaded copy box is unchecked, so the
    // copy/delete rule also runs on load.
    EXPECT_FALSE(window.deleteAfterCopy().isEnabled());
    EXPECT_EQ(window.findChild<QSpinBox*>("BackupTimeout")->value(), 600);
}

TEST_F(BackupWindow, UnwritableProfileFolderIsReported)
{
    // A plain file named "Profiles" stands where the profile folder would go, so the save cannot
    // write there.
    folder.write("Profiles", "a file where the folder should be");
    TFBaseBackUp window(context);
    window.server().setEditText("SRV");
    EXPECT_FALSE(window.SaveBackupProfile());
    EXPECT_EQ(window.log().lines().back(),
              "Не удалось сохранить профиль! Проверьте права на запись в папке где находится программа. "
              "Возможно вы открыли её с компакт-диска.");
}

TEST_F(BackupWindow, RunColoursCaptionsAndWritesThePathsBack)
{
    // Only the dbPrice backup fails. Its statement is matched on the server-side folder plus the
    // name that `fileName` gives for dbPrice.
    sql.fail(BaseBackUp::backupStatement("dbPrice", std::string(ServerFolder) + fileName("dbPrice")), "Device error");
    // The 2048 reappears as the byte size of the copied ContingentF backup checked below.
    scriptServer(2048);
    TFBaseBackUp window(context);
    window.server().setEditText(Server);
    window.password().setText("secret");
    // Picks the second radio button of the location group.
    window.findChild<QRadioButton*>()->parentWidget()->findChildren<QRadioButton*>().at(1)->setChecked(true);
    window.findChild<QLineEdit*>("LocalPath")->setText("D:\\SQLBackup");
    window.findChild<QLineEdit*>("NetPath")->setText(QString::fromStdString(serverFolder().string()));
    window.findChild<QLineEdit*>("BackupPath")->setText(QString::fromStdString(destination().string()));
    // Index 13 is the database whose backup was scripted to fail, as `outcomes[13]` shows.
    window.database(13).setChecked(true);

    const auto result = window.startBackup();

    EXPECT_EQ(result.outcomes[0], DatabaseOutcome::Done);
    EXPECT_EQ(result.outcomes[13], DatabaseOutcome::Failed);
    // Paths come back with a trailing separator: a backslash for the server-side local path and
    // "/" for the network path.
    EXPECT_EQ(window.findChild<QLineEdit*>("LocalPath")->text(), "D:\\SQLBackup\\");
    EXPECT_EQ(window.findChild<QLineEdit*>("NetPath")->text().toStdString(), serverFolder().string() + "/");
    // Done is coloured (0,128,0) and failed is (255,0,0). The network path label and the copy box
    // are coloured green too.
    EXPECT_EQ(textColour(&window.database(0)), QColor(0, 128, 0));
    EXPECT_EQ(textColour(&window.database(13)), QColor(255, 0, 0));
    EXPECT_EQ(textColour(label(window, "Сетевой путь к базам (вид с этого компа):")), QColor(0, 128, 0));
    EXPECT_EQ(textColour(&window.copy()), QColor(0, 128, 0));
    EXPECT_EQ(sizeOf(destination() / fileName("ContingentF")), 2048);
    const auto lines = window.log().lines();
    EXPECT_EQ(lines.front(), "Чтение путей...");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Не удалось произвести бэкап dbPrice"), lines.end());
    // After the run, Start shows again and Stop is hidden.
    EXPECT_TRUE(window.findChild<PictureButton*>("StartBackup")->isVisibleTo(&window));
    EXPECT_FALSE(window.findChild<PictureButton*>("Stop")->isVisibleTo(&window));
}

}  // namespace
}  // namespace zt::test
