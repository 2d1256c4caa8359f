#pragma once
// The personal messages other branches and the network's staff sent to this branch
// through the central table Messages: listing them with the sender's branch name, and
// deleting the ticked ones or, after a confirmation, all of them. Each listed message
// keeps its own fields, so showing one never depends on a later statement. Run off the UI
// thread.

#include <optional>
#include <string>
#include <vector>

namespace zt {

struct AppContext;

struct PersonalMessage {
    std::string id;        // MessageID
    std::string header;    // MessageHeader
    std::string text;      // MessageText (HTML)
    std::string dateSend;  // DateSend
    std::string sender;    // name of the sending branch
    bool operator==(const PersonalMessage&) const = default;
};

class PersonalMessages {
public:
    static constexpr const char* HintPage =
        "<html> <body bgcolor = 0 leftmargin = 0 topmargin = 0><font color = yellow>Для просмотра сообщения кликните "
        "на тему сообщения из списка. <br>Для удаления сообщения выделите его и клинките правой кнопкой."
        "</font></body></html>";

    explicit PersonalMessages(AppContext& context);

    // Throw SqlInputError when the branch number or a message number is not a number.
    static std::string listStatement(const std::string& filialId);
    static std::string deleteStatement(const std::string& messageId);
    static std::string deleteAllStatement(const std::string& filialId);
    // The message text on the black page, in yellow.
    static std::string messagePage(const PersonalMessage& message);

    // RefreshMessages: the messages to this branch, oldest first; nothing after the error
    // dialog when the server failed (the window keeps its list).
    std::optional<std::vector<PersonalMessage>> refresh();
    // One statement per ticked message in list order, then the list anew. A failed delete is
    // reported and ends the deleting.
    std::optional<std::vector<PersonalMessage>> deleteTicked(const std::vector<PersonalMessage>& ticked);
    // After the administrator confirmed: every message to this branch, then the list anew.
    // Nothing when declined. A failed delete is reported and the list read anew.
    std::optional<std::vector<PersonalMessage>> deleteAll();

private:
    void reportFailure(const std::string& what, const std::string& error);

    AppContext& context_;
};

}  // namespace zt
