#pragma once
// The bank payment order of a student: one table of two parts, "Платеж" and "Квитанция",
// each with the recipient's particulars and the payer's block, written as an HTML page that
// prints itself when opened. A pure function from the form's values to the page's lines;
// texts from the databases and from the user are escaped.

#include <string>
#include <vector>

namespace zt {

struct PaymentOrderForm {
    std::string payCode;       // "Код студента:"
    std::string purpose;       // "Назначение платежа:"
    std::string payerName;     // "ФИО плательщика:"
    std::string payerAddress;  // "Адрес плательщика:"
    std::string rubles;
    std::string kopecks;
    int year = 0;              // the year of printing, on the signature line
};

// The recipient's particulars printed on every payment order.
struct PaymentRecipient {
    std::string name;                  // recipient and its bank
    std::string kpp;
    std::string inn;
    std::string settlementAccount;
    std::string bank;                  // bank and its city
    std::string bik;
    std::string correspondentAccount;
};

class PaymentOrderPage {
public:
    static constexpr const char* Folder = "Платежки";
    static const PaymentRecipient& recipient();
    // The page's lines (UTF-8, without line ends).
    static std::vector<std::string> compose(const PaymentOrderForm& form);
};

}  // namespace zt
