#pragma once
// The payment order print: the students of the window (by StudentID), the payer's data of
// a student or of the student's representative, the student's payment code kept in the local
// base, and the payment order page. Runs on a worker thread; lines go to the window's log
// pane, questions and load failures to the dialogs port.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "academic/core/PaymentOrderPage.h"
#include "academic/core/StudentContract.h"

namespace zt {

struct AppContext;
class LogSink;

// The chosen row of the student frame and how the payer is to be named.
struct PayerChoice {
    std::string studentId;  // the first column of the feed (StudentID)
    std::string student;    // the student combo text
    std::string contract;   // the contract combo text
    bool representative = false;  // "Оформлять на представителя"
};

struct PayerData {
    std::string name;
    std::string address;
    std::string payCode;      // empty when none is stored
    bool codeStored = false;  // "Удалить код из базы" is offered instead of "Добавить код в базу"
    std::string fileName;     // "Платежка для " + student
};

class PrintPay {
public:
    static constexpr const char* Caption = "Печать платежек";

    PrintPay(AppContext& context, LogSink& log);

    // The students, or none when the statement failed (the connection dialog was shown).
    std::optional<std::vector<StudentContract>> loadStudents();
    // The payer's name and address, the stored payment code and the file name. Throws on
    // failure (a student without a representative, when one is asked for, included).
    PayerData fillPayer(const PayerChoice& choice);
    // Stores the code for the student and contract, then fills the payer again.
    PayerData addCode(const std::string& code, const PayerChoice& choice);
    // Asks first; removes the contract's codes and fills the payer again. None when the user
    // declined (nothing is changed).
    std::optional<PayerData> removeCode(const PayerChoice& choice);
    // Writes the page (dated with the year of the clock) into "Платежки" under the typed name and opens it; returns the file.
    // Throws PageFileNameError for a name that cannot be used, std::invalid_argument for an
    // amount that is not a number.
    std::filesystem::path makeOrder(const PaymentOrderForm& form, const std::string& typedFileName,
                                    const std::string& student);

    // The payer's address from a row of LivStreet, LivHouse, LivFlat, LivRegion, LivArea,
    // LivCity, LivSettlement, LivPostIndex (NULL and blank parts count as empty).
    static std::string address(const SqlResult& result);

private:
    SqlResult open(const std::string& statement);
    std::string localBase() const;
    std::string storedCode(const PayerChoice& choice);

    AppContext& context_;
    LogSink& log_;
};

}  // namespace zt
