/*
 * Runs the main window's sign-in. The local mode only opens the local actions. The other modes
 * check the branch password against Filial. On a match, the chain stores the DC++ account on the
 * session, stamps LastEnter, enables actions, runs the module hooks and reloads the news. The
 * outcome returns as a Verdict, and window changes pass through MainView.
 */
#include "shell/core/MainSignIn.h"
#include "common/TextTrim.h"

#include <exception>

#include "common/SqlEcho.h"
#include "common/SqlText.h"
#include "config/core/AccessCheck.h"
#include "config/core/Addresses.h"
#include "config/core/AppContext.h"
#include "config/core/EventRecorder.h"
#include "config/core/Settings.h"
#include "config/core/SoundGate.h"
#include "platform/Dialogs.h"
#include "platform/LogSink.h"
#include "shell/core/MainActions.h"
#include "shell/core/MainChainHooks.h"
#include "shell/core/MainNews.h"
#include "shell/core/MainView.h"

namespace zt {
namespace {

// A row shorter than the index yields empty text.
std::string fieldText(const SqlRow& row, std::size_t index)
{
    return index < row.size() ? row[index].text() : std::string();
}

}  // namespace

MainSignIn::MainSignIn(AppContext& context, MainView& view, MainChainHooks& hooks)
    : context_(context), view_(view), hooks_(hooks)
{
}

std::string MainSignIn::signInStatement(const std::string& password, const std::string& filialId)
{
    return SqlText::joinLines({"use ZarvelToolKit",
                               "Select LastEnter, ZIPRating, UserDC, PasswordDC,TimeExpiredDC  from Filial",
                               "Where FilialPassword like  '" + SqlText::likeBody(password) + "'" +
                                   "and FilialID = " + SqlText::integer(filialId)});
}

// LastEnter takes the server's clock through GETDATE, not the client's time.
std::string MainSignIn::lastEnterStatement(const std::string& filialId)
{
    return SqlText::joinLines(
        {"use ZarvelToolKit", "Update Filial", "Set LastEnter = GETDATE()", "Where FilialID = " + SqlText::integer(filialId)});
}

std::string MainSignIn::wrongPasswordLine(const std::string& filialId, const std::string& filialName,
                                          const std::string& supportContact)
{
    return "Пароль филиала № " + filialId + " (" + filialName + ") не подошел. Если вы его забыли, обратитесь в " +
           supportContact + ", чтобы сбросить пароль филиала.";
}

void MainSignIn::log(const std::string& line) { context_.mainLog.addLine(line); }

MainSignIn::Verdict MainSignIn::signIn(const std::string& password, int userIndex)
{
    log(CheckingLine);
    // Only Local skips the server; any other mode name takes the password path.
    if (context_.session.operatingMode == OperatingModeName::Local)
        return signInLocally();
    return signInRemotely(password, userIndex);
}

// The local mode has no central server: only the steps that need none run.
MainSignIn::Verdict MainSignIn::signInLocally()
{
    // Same event line as the remote chain, but no LastEnter update, hooks or news reload follow.
    context_.events.sendlog("Авторизировался как " + context_.session.levelName);
    view_.hideSignInBox();
    log("Открытие доступа...");
    view_.enableActions(MainActions::enabledByLocalSignIn());
    log("Доступ разрешен!");
    log(DoneLine);
    return Verdict::Accepted;
}

MainSignIn::Verdict MainSignIn::signInRemotely(const std::string& password, int userIndex)
{
    // Only the branch itself (the first entry) has a password to check; the users of the
    // branch listed after it have none, so their sign-in is refused without a statement.
    if (userIndex != 0)
        return reject();
    // Any std::exception from the query, the LastEnter update or the chain ends in Failed, so
    // steps done before the throw stay done.
    try {
        const Session& session = context_.session;
        // No SQL echo: the statement carries the password.
        const SqlResult result =
            context_.sql.open(session.centralConnectionString, signInStatement(password, session.filialId));
        // No matching Filial row means a wrong password, handled like a non-zero userIndex.
        if (result.empty())
            return reject();
        runChain(result.rows.front());
        return Verdict::Accepted;
    } catch (const std::exception& error) {
        context_.dialogs.tell("Ошибка", DialogIcon::Error, {error.what()});
        return Verdict::Failed;
    }
}

MainSignIn::Verdict MainSignIn::reject()
{
    // The wrong-password sound goes through a SoundGate built on the spot from the program folder,
    // settings and context_.sound.
    SoundGate(context_.programFolder, context_.settings, context_.sound).play(SoundUse::WrongPassword,
                                                                              SoundEventId::Error);
    const Session& session = context_.session;
    // The support contact comes from Addresses loaded from the program folder.
    context_.dialogs.tell("Неверный пароль", DialogIcon::Danger,
                          {wrongPasswordLine(session.filialId, session.filialName,
                                             Addresses::load(context_.programFolder).supportContact)},
                          "Повторить ввод пароля");
    view_.focusPassword();
    return Verdict::Rejected;
}

// row: LastEnter, ZIPRating, UserDC, PasswordDC, TimeExpiredDC.
void MainSignIn::runChain(const SqlRow& row)
{
    Session& session = context_.session;
    log("Пароль принят.");
    log("Чтение данных...");
    // Columns follow the select: 2 UserDC, 3 PasswordDC, 4 TimeExpiredDC; the first two are
    // trimmed, the expiry is kept as read.
    session.userDc = trimmedText(fieldText(row, 2));
    session.passwordDc = trimmedText(fieldText(row, 3));
    session.timeExpiredDc = fieldText(row, 4);

    log("Отправка данных...");
    const std::string update = lastEnterStatement(session.filialId);
    SqlEcho::write(context_.mainLog, context_.settings.showSqlQuery, update);
    // A throw here reaches signInRemotely's handler before any action is enabled, though the DC++
    // fields are already on the session.
    context_.sql.execute(session.centralConnectionString, update);

    context_.events.sendlog("Авторизировался как " + session.levelName);
    openAccess();
    log("Доступ разрешен!");
    runAutomaticSteps();
    // The news reload shows its own error and its result is ignored, so a news failure still ends
    // with DoneLine and Accepted.
    MainNews(context_, view_).reload();
    log(DoneLine);
}

void MainSignIn::openAccess()
{
    const Session& session = context_.session;
    view_.hideSignInBox();
    log("Открытие доступа...");
    // Any mode other than Remote passes false here.
    view_.enableActions(
        MainActions::enabledBySignIn(session.levelAccess, session.operatingMode == OperatingModeName::Remote));
    // Order-exchange actions are added in a second call only when the setting is on; enabling only
    // adds, so their order does not matter.
    if (context_.settings.orderExchange)
        view_.enableActions(MainActions::enabledByOrderExchange(session.levelAccess, true));
    // Levels not above 3 stop here: no DC++ hub set-up and no missing-login notice.
    if (!AccessCheck::levelAbove(session.levelAccess, 3))
        return;
    hooks_.setUpDcHubAccount();
    if (session.userDc.empty())
        context_.dialogs.tell("Сообщение", DialogIcon::Info,
                              {"К вашему филиалу не привязан логин DC++. Вы можете самостоятельно прописать логин в "
                               "Настройках.",
                               "С помощью DC++ вы сможете самостоятельно быстро загружать нужный контент между другими "
                               "филиалами в системе Зарвел-ИК."},
                              "OK");
}

void MainSignIn::runAutomaticSteps()
{
    const Settings& settings = context_.settings;
    const Session& session = context_.session;
    if (settings.checkVersionBase) {
        log("Запуск проверки версии баз...");
        hooks_.checkBaseVersions();
    }
    if (settings.checkVersionProg) {
        log("Запуск проверки версии ПО...");
        hooks_.checkProgramVersions();
    }
    // The count runs either way; the option only decides the line.
    if (settings.countDcTrafficAtSignIn)
        log("Отправка статистики отдачи трафика DC++...");
    hooks_.countDcUploads();
    log("Загрузка личных сообщений...");
    if (hooks_.refreshPersonalMessages())
        context_.dialogs.tell(
            "Сообщение", DialogIcon::Info,
            {"Найдены непрочитанные личные сообщения. Вы можете их прочесть в Главное -> Уведомления"}, "OK");
    // The collection line is logged on every remote chain, but the hook runs only above level 4 in
    // Remote mode.
    log("Сбор новостей с сайта HelpDesk...");
    if (AccessCheck::levelAbove(session.levelAccess, 4) && session.operatingMode == OperatingModeName::Remote)
        hooks_.collectHelpDeskNews();
}

}  // namespace zt
