#pragma once
// The branch's account on the DC++ hub, kept in its row of the central table Filial: the
// nick registered once, a generated password renewed by generating a new one, and a short
// traffic summary from the central table TrafficDC. The tab "DC++" of the settings window
// shows the account from the session (userDc, passwordDc, timeExpiredDc).

#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace zt {

struct AppContext;
class LogSink;

struct HubTrafficSummary {
    std::int64_t sent = 0;      // bytes the branch gave (UploadFilialID)
    std::int64_t received = 0;  // bytes the branch's nick took (DownLoadUserDC)
    std::int64_t hubTotal = 0;  // every row
};

class DcHubAccount {
public:
    static constexpr const char* NotSignedIn = "Не авторизовались";
    static constexpr std::size_t MaxNickCharacters = 30;
    static constexpr std::size_t PasswordLength = 10;
    static constexpr const char* ClientAddress = "https://dcplusplus.sourceforge.io/download/";
    static constexpr const char* HubAddress = "dchub://hub.zarvel.local:411";

    // log: the settings window's pane, which hears the failures registration keeps quiet.
    DcHubAccount(AppContext& context, LogSink& log);

    // 10 characters, each a digit, a capital or a small Latin letter (class first, then
    // character, both with equal chance).
    static std::string generatePassword(std::mt19937& random);
    // Why the hub would refuse the nick, or nothing when it is acceptable (not empty is
    // checked separately, with its own message).
    static std::optional<std::string> nickRefusal(const std::string& nick);

    // "Сгенерировать новый пароль": true when a new password was stored; server failures
    // are thrown with the fields unchanged.
    bool newPassword();
    // "Зарегистрировать ник для подсчета трафика": true when the nick is now the branch's.
    bool registerNick(const std::string& nick);
    // "Краткая информация". Throws on a server failure or a sum beyond 64 bits.
    HubTrafficSummary summary();

    // The value cell of a summary row: bytes, or the largest unit whose threshold the sum
    // exceeds, rounded half to even. received selects the thresholds ten times higher.
    static std::string formatBytes(std::int64_t sum, bool received);
    // Nicks stored by the upload count keep the client's trailing blank; the server
    // compares without trailing blanks, and so does the summary.
    static bool sameNick(const std::string& stored, const std::string& nick);

    static std::string newPasswordStatement(const std::string& password, const std::string& filialName,
                                            const std::string& filialId);
    static std::string expiryStatement(const std::string& filialId);
    static std::string registerStatement(const std::string& nick, const std::string& filialName,
                                         const std::string& filialId);
    static std::string nickStatement(const std::string& filialId);
    static std::string trafficStatement();

private:
    bool branchKnown(const char* retryWhat);
    void tellRegistered(const std::string& nick);

    AppContext& context_;
    LogSink& log_;
};

}  // namespace zt
