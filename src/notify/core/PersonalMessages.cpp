/*
 * Lists, shows and deletes the personal messages addressed to the session's branch in the central
 * Messages table. refresh reads the list and turns each row into a self-contained PersonalMessage.
 * deleteTicked and deleteAll run their deletes and then always call refresh, so the caller gets
 * the list as the server now holds it. Server errors are not passed on. Each one becomes an error
 * dialog through reportFailure, with the failing step named above the error text.
 */
#include "notify/core/PersonalMessages.h"

#include <exception>

#include "common/DisplayDate.h"
#include "common/SqlText.h"
#include "config/core/AppContext.h"
#include "platform/Dialogs.h"
#include "platform/SqlClient.h"

namespace zt {

PersonalMessages::PersonalMessages(AppContext& context) : context_(context) {}

std::string PersonalMessages::listStatement(const std::string& filialId)
{
    // The indent only lays out the statement text; it is not needed for the query to work.
    const std::string indent(22, ' ');
    return SqlText::joinLines({
        "Use ZarvelToolKit",
        "SELECT     Messages.MessageID, Messages.FilialFrom, Messages.MessageType, Messages.MessageHeader, "
        "Messages.MessageText,",
        indent + "Messages.MessageStatus, Messages.DateSend, dbDictionary.dbo.ec_Filial.Name",
        "FROM         Messages INNER JOIN",
        indent + "dbDictionary.dbo.ec_Filial ON Messages.FilialFrom = dbDictionary.dbo.ec_Filial.FilialID",
        "Where Messages.FilialTo = " + SqlText::integer(filialId),
        "ORDER BY Messages.DateSend",
    });
}

std::string PersonalMessages::deleteStatement(const std::string& messageId)
{
    return SqlText::joinLines({"Use ZarvelToolKit", "Delete From Messages Where MessageID = " + SqlText::integer(messageId)});
}

std::string PersonalMessages::deleteAllStatement(const std::string& filialId)
{
    return SqlText::joinLines(
        {"Use ZarvelToolKit", "Delete from Messages", "Where Messages.FilialTo = " + SqlText::integer(filialId)});
}

std::string PersonalMessages::messagePage(const PersonalMessage& message)
{
    return "<html> <body bgcolor = 0 leftmargin = 0 topmargin = 0><font color = yellow>" + message.text +
           "</font></body></html>";
}

std::optional<std::vector<PersonalMessage>> PersonalMessages::refresh()
{
    std::vector<PersonalMessage> messages;
    try {
        // The statement is built inside the try, so a branch number that is not a number is
        // reported like a server failure.
        const SqlResult rows =
            context_.sql.open(context_.session.centralConnectionString, listStatement(context_.session.filialId));
        messages.reserve(rows.rows.size());
        // Fields are taken by column name, so the order of the SELECT list does not matter; the
        // send date is turned into its display form here.
        for (std::size_t row = 0; row < rows.rows.size(); ++row)
            messages.push_back({rows.field(row, "MessageID").text(), rows.field(row, "MessageHeader").text(),
                                rows.field(row, "MessageText").text(), displayDateTime(rows.field(row, "DateSend").text()),
                                rows.field(row, "Name").text()});
    } catch (const std::exception& error) {
        reportFailure("Не удалось загрузить личные сообщения.", error.what());
        // Nothing is returned, so the window keeps its current list instead of showing an empty
        // one.
        return std::nullopt;
    }
    return messages;
}

std::optional<std::vector<PersonalMessage>> PersonalMessages::deleteTicked(const std::vector<PersonalMessage>& ticked)
{
    try {
        // An empty selection runs no statement and only reads the list again.
        for (const PersonalMessage& message : ticked)
            context_.sql.execute(context_.session.centralConnectionString, deleteStatement(message.id));
    } catch (const std::exception& error) {
        // The deletes before the failure stay done; the refresh below shows which messages are
        // left.
        reportFailure("Не удалось удалить сообщение.", error.what());
    }
    return refresh();
}

std::optional<std::vector<PersonalMessage>> PersonalMessages::deleteAll()
{
    // Declining returns before the server is contacted, so the window's list stays unchanged.
    if (!context_.dialogs.askYesNo("Подтверждение", DialogIcon::Question,
                                   {"Вы действительно хотите удалить все личные сообщения вашего филиала?"}))
        return std::nullopt;
    try {
        context_.sql.execute(context_.session.centralConnectionString,
                             deleteAllStatement(context_.session.filialId));
    } catch (const std::exception& error) {
        reportFailure("Не удалось удалить сообщения.", error.what());
    }
    return refresh();
}

void PersonalMessages::reportFailure(const std::string& what, const std::string& error)
{
    // The dialog has three lines: the failed step, a fixed heading, then the error text itself.
    context_.dialogs.tell("Ошибка", DialogIcon::Error, {what, "Расширенная ошибка:", error});
}

}  // namespace zt
