#pragma once
// Prints the payment order page with Qt Print Support: the page's HTML laid out and scaled
// to fit one A4 sheet of the printer (a printer of the system through CUPS, or a PDF file),
// so both parts of the order always come out on one page.

#include <QString>

#include <string>
#include <vector>

class QPrinter;

namespace zt {

class PaymentOrderPrinter {
public:
    // The page's lines onto the printer, which is set to A4 portrait; false when the printer
    // could not be started. Make the printer with QPrinter::ScreenResolution: the page's
    // sizes are screen pixels.
    static bool print(const std::vector<std::string>& lines, QPrinter& printer);
    // The page as a PDF file; false when the file could not be written.
    static bool printToPdf(const std::vector<std::string>& lines, const QString& file);
};

}  // namespace zt
