#pragma once
// The statements of the payments windows: the payment kinds and the payment orders of a
// contract (ContingentF), the students of the print window, the payer's representative and
// address, and the payment codes of the local base. Values enter only through SqlText.

#include <string>

#include "academic/core/DayRangeCondition.h"

namespace zt {

// Items of "Оплачено?".
enum class PaidState { No = 0, Yes = 1, All = 2 };

struct PaymentOrderFilter {
    std::string contractId;  // StudyContractID
    DayRange printed;        // "С" and "По"
    std::string payNumber;   // the payment kind's number; empty: every kind
    PaidState paid = PaidState::All;
};

class PayStatements {
public:
    // The payment kinds (PayText, PayNumber).
    static std::string payKinds();
    // The payment orders of a contract (FIO, PrintDate, PayDate, PaySum, PayOffCentre,
    // PayNumber, Marker). Throws SqlInputError for a contract id or kind number that is
    // not a number.
    static std::string paymentOrders(const PaymentOrderFilter& filter);

    // Every study contract by its student's id (StudentID first), ordered by name.
    static std::string students();
    static std::string representativeId(const std::string& studentId);
    static std::string representative(const std::string& representativeId);
    static std::string studentAddress(const std::string& studentId);

    // Local base: the payment code of a student and contract, its adding and removal.
    static std::string findPayCode(const std::string& student, const std::string& contract);
    static std::string addPayCode(const std::string& code, const std::string& student, const std::string& contract);
    static std::string removePayCode(const std::string& contract);
};

}  // namespace zt
