#pragma once
// The payments view: the contracts and payment kinds of the window, the payment orders of a
// contract in a range of days (of one kind, by paid state), and the list saved as a page.
// Runs on a worker thread; lines go to the window's log pane, questions and load failures
// to the dialogs port.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "academic/core/PayStatements.h"
#include "academic/core/StudentContract.h"

namespace zt {

struct AppContext;
class LogSink;

struct PayKind {
    std::string number;  // PayNumber
    std::string text;    // PayText
};

// What the activation loads; a list is absent when its step failed.
struct PayLists {
    std::optional<std::vector<StudentContract>> students;
    std::optional<std::vector<PayKind>> kinds;
};

// One payment order as the grid shows it (dates as 22.12.2014).
struct PaymentOrderRow {
    std::string payer;      // FIO
    std::string printed;    // PrintDate
    std::string payBy;      // PayDate
    std::string sum;        // PaySum
    std::string confirmed;  // PayOffCentre, "Не платил" when NULL
    std::string payNumber;  // PayNumber
    std::string marker;     // Marker
    bool operator==(const PaymentOrderRow&) const = default;
};

class PayList {
public:
    static constexpr const char* NotPaid = "Не платил";
    static constexpr const char* Caption = "Просмотр платежек";

    PayList(AppContext& context, LogSink& log);

    // The contracts, then the payment kinds; each failing step shows the connection dialog.
    PayLists loadLists();
    // The payment orders of the filter; logs the not-found line and shows the contract id.
    // Throws on failure.
    std::vector<PaymentOrderRow> orders(const PaymentOrderFilter& filter);
    // Writes the list page into the program folder and offers to open it; returns the file.
    // Throws on failure.
    std::filesystem::path saveList(PaidState paid, const std::string& student, const std::string& contract,
                                   const std::vector<PaymentOrderRow>& rows);

    static std::string listFileName(PaidState paid, const std::string& student);
    static std::vector<std::string> listPage(PaidState paid, const std::string& student, const std::string& contract,
                                             const std::vector<PaymentOrderRow>& rows);

private:
    SqlResult open(const std::string& statement);
    void showConnectionError(const std::exception& error);

    AppContext& context_;
    LogSink& log_;
};

}  // namespace zt
