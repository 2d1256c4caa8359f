#pragma once
// The notifications window: the personal messages sent to this branch as a check list of
// their headers; clicking one shows its sender, date, header and text. The list's context
// menu deletes the ticked messages or, after a confirmation, all of them. The list is read
// anew each time the window is shown and by the post-sign-in chain.

#include <memory>
#include <optional>
#include <vector>

#include "notify/core/PersonalMessages.h"
#include "widgets/ModuleWindow.h"

class QLineEdit;
class QListWidget;
class QMenu;

namespace zt {

struct AppContext;
class HtmlView;

class TFMessages : public ModuleWindow {
    Q_OBJECT
public:
    static constexpr const char* DeleteTickedCaption = "Удалить выбранные сообщения";
    static constexpr const char* DeleteAllCaption = "Удалить все сообщения";

    explicit TFMessages(AppContext& context, QWidget* parent = nullptr);
    ~TFMessages() override;

    // RefreshMessages on the UI thread (the server is asked off it).
    void refreshMessages();
    // The post-sign-in chain's step, called from its worker thread: true when messages
    // are listed.
    bool refreshFromChain();
    // Shows the message at this position of the list.
    void showMessage(int position);
    void deleteTicked();
    void deleteAll();

    QListWidget& list() { return *list_; }
    QLineEdit& sender() { return *sender_; }
    QLineEdit& dateSend() { return *dateSend_; }
    QLineEdit& header() { return *header_; }
    HtmlView& text() { return *text_; }
    QMenu& menu() { return *menu_; }
    const std::vector<PersonalMessage>& messages() const { return messages_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildMenu();
    QLineEdit* readOnlyField(const char* name);
    // Puts a freshly read list in place; nothing keeps the old one.
    void present(std::optional<std::vector<PersonalMessage>> messages);

    AppContext& context_;
    QListWidget* list_ = nullptr;
    QLineEdit* sender_ = nullptr;
    QLineEdit* dateSend_ = nullptr;
    QLineEdit* header_ = nullptr;
    HtmlView* text_ = nullptr;
    QMenu* menu_ = nullptr;
    std::vector<PersonalMessage> messages_;  // in list order
    std::unique_ptr<PersonalMessages> module_;
};

}  // namespace zt
