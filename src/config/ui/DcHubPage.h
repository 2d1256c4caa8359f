#pragma once
// The tab "DC++" of the settings window: the branch's hub account (nick, password, expiry)
// with registration, a new password and a short traffic summary; the rules of the hub; and
// the DC++ client's folders, which other modules read from the settings.

#include <QWidget>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

namespace zt {

struct AppContext;
class ControlBindings;
class DcHubAccount;
class LogSink;
class PictureButton;

class DcHubPage : public QWidget {
    Q_OBJECT
public:
    DcHubPage(AppContext& context, LogSink& log, ControlBindings& bindings, QWidget* parent = nullptr);
    ~DcHubPage() override;

    // After sign-in above level 3: the fields and the buttons of a registered branch, or of
    // one without a nick.
    void setUpAccount();
    // The account of the session in the three fields; keepTypedNick keeps a nick typed
    // but not registered yet.
    void showAccount(bool keepTypedNick = false);
    void setRegistered(bool registered);

    // The operations of the buttons.
    void registerNick();
    void newPassword();
    void showSummary();

    QLineEdit& nick() { return *nick_; }
    QLineEdit& password() { return *password_; }
    QLineEdit& expiry() { return *expiry_; }
    PictureButton& registerButton() { return *register_; }
    PictureButton& newPasswordButton() { return *newPassword_; }
    PictureButton& summaryButton() { return *summary_; }
    PictureButton& exchangeButton() { return *exchange_; }
    QTableWidget& grid() { return *grid_; }
    QPlainTextEdit& note() { return *note_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildAccount();
    QWidget* buildButtons();
    QWidget* buildFolders(ControlBindings& bindings);
    QWidget* buildNote();
    void reportFailure(const std::exception& error);
    void showUsualFolders();

    AppContext& context_;
    std::unique_ptr<DcHubAccount> account_;
    QLineEdit* nick_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* expiry_ = nullptr;
    PictureButton* register_ = nullptr;
    PictureButton* newPassword_ = nullptr;
    PictureButton* summary_ = nullptr;
    PictureButton* exchange_ = nullptr;
    PictureButton* ipAccess_ = nullptr;
    QCheckBox* ipMask_ = nullptr;
    QLineEdit* ipAddress_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QLineEdit* installFolder_ = nullptr;
    QLineEdit* userFolder_ = nullptr;
};

}  // namespace zt
