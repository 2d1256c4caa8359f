/*
 * Composes the payment order page as a list of text lines. First comes a style block generated
 * from a table of CSS rules, then a 720-wide table of two parts built from the same form and the
 * fixed recipient, then a print script. Each part is a title cell plus a cell holding the
 * recipient lines followed by the payer lines, so addRecipient and addPayer run once per part.
 * Form and recipient values are escaped through html; fixed texts and part titles go in as
 * written.
 */
#include "academic/core/PaymentOrderPage.h"

#include "common/HtmlText.h"

namespace zt {
namespace {

std::string html(const std::string& text)
{
    return HtmlText::escape(text);
}

void addStyle(std::vector<std::string>& lines)
{
    // One CSS rule: its selector, its declarations (each on a line of its own), and whether a
    // blank line follows the closing brace.
    struct Rule {
        const char* selector;
        std::vector<const char*> declarations;
        bool emptyLineAfter;
    };
    const Rule rules[] = {
        {"body", {"font-family:Arial, Helvetica, sans-serif;", "/*font-size:14px;*/"}, true},
        {"a", {"color:#006400;"}, true},
        {"p", {"padding: 5px 0px 0px 5px;"}, true},
        {".vas ul", {"padding: 0px 10px 0px 15px;"}, true},
        {".vas li", {"list-style-type:circle;"}, true},
        {"h3", {"padding:0px 0px 0px 5px;", "font-size:100%;"}, true},
        {"h1", {"color:#006400;", "padding:0px 0px 0px 5px;", "font-size:120%;"}, true},
        {"li", {"list-style-type: none;", "padding-bottom:5px;", "padding: 6px 0px 0px 5px;"}, true},
        {".main", {"font-size:12px;"}, true},
        {".list", {"font-size:12px;", "padding: 6px 15px 0px 5px;"}, true},
        {".main input", {"font-size:12px;", "background-color:#CCFFCC;"}, true},
        {".text14", {"font-family:\"Times New Roman\", Times, serif;", "font-size:14px;"}, false},
        {".text14 strong", {"font-family:\"Times New Roman\", Times, serif;", "font-size:11px;"}, true},
        {".link", {"font-size:12px;"}, false},
        {".link a", {"text-decoration:none;", "color:#006400;"}, true},
        {".link_u", {"font-size:12px;"}, false},
        {".link_u a", {"color:#006400;"}, false},
    };
    // Each rule emits its selector, "{", its declarations and "}". E.g. .link emits four lines
    // and, having no blank line after, runs straight into .link a.
    for (const Rule& rule : rules) {
        lines.emplace_back(rule.selector);
        lines.emplace_back("{");
        for (const char* declaration : rule.declarations)
            lines.emplace_back(declaration);
        lines.emplace_back("}");
        if (rule.emptyLineAfter)
            lines.emplace_back();
    }
}

void addRecipient(std::vector<std::string>& lines)
{
    // Fetched once per part, so the same particulars appear on both halves.
    const PaymentRecipient& r = PaymentOrderPage::recipient();
    lines.push_back("       <li><strong>Получатель: </strong> <font style=\"font-size:90%\"><u>" + html(r.name) +
                    "</u></font>&nbsp;&nbsp;&nbsp;<br />");
    lines.push_back("      <li><strong>КПП:</strong> <u>" + html(r.kpp) + "</u>&nbsp;&nbsp;&nbsp;&nbsp; <strong>ИНН:</strong> <u>" +
                    html(r.inn) + "</u>&nbsp;&nbsp;<font style=\"font-size:11px\"> &nbsp;</font> <br />");
    // OKATO and KBK are printed as underscore blanks to be filled in by hand; only the named
    // particulars come from recipient.
    lines.push_back("     <li><strong>Код ОКАТО:</strong>___________&nbsp;&nbsp;&nbsp;&nbsp;<strong>P/сч.:</strong> <u>" +
                    html(r.settlementAccount) + "</u>&nbsp;&nbsp;");
    lines.push_back("     &nbsp;     <li> <strong>в:</strong> <font style=\"font-size:90%\"><u>" + html(r.bank) +
                    "</u></font><br />");
    lines.push_back("     <li><strong>БИК:</strong> <u>" + html(r.bik) + "</u>&nbsp; <strong>К/сч.:</strong><u>" +
                    html(r.correspondentAccount) + "</u><br />");
    lines.push_back("     <li><strong>Код бюджетной классификации (КБК):</strong> ____________________");
}

void addPayer(std::vector<std::string>& lines, const PaymentOrderForm& form)
{
    // Pay code and purpose share one underlined field, separated by a space.
    lines.push_back("     <li><strong>Назначение платежа:</strong> <font style=\"font-size:90%\"><u>" + html(form.payCode) +
                    " " + html(form.purpose) + "</u></font><br />");
    lines.push_back("     <li><strong>Плательщик:</strong> <u>" + html(form.payerName) + "</u><br />");
    lines.push_back("     <li><strong>Адрес плательщика:</strong> <font style=\"font-size:90%\"><u>" +
                    html(form.payerAddress) + "</u></font><br />");
    // Rubles and kopecks are printed as given; PrintPay::makeOrder checks their digits before
    // composing. The payer's INN, account and the bank fee stay as blanks.
    lines.push_back("     <li><strong>ИНН плательщика:</strong> ____________&nbsp;&nbsp;&nbsp;&nbsp; <strong>№ л/сч. "
                    "плательщика:</strong> ______________       <li><strong>Сумма:</strong> <u>" +
                    html(form.rubles) + "</u> руб. <u>" + html(form.kopecks) +
                    "</u> коп. &nbsp;&nbsp;&nbsp;&nbsp;<strong>Сумма оплаты услуг банка:</strong> ______ руб. __ "
                    "коп.<br /><br />");
    // year is printed as a number, so a form left at 0 shows 0 here; makeOrder sets it from the
    // clock before composing.
    lines.push_back("    Подпись:________________________        Дата: &quot; __ &quot;&nbsp;_______&nbsp;&nbsp;" +
                    std::to_string(form.year) + " г. <br /><br />");
}

void addPart(std::vector<std::string>& lines, const PaymentOrderForm& form, const std::string& title)
{
    lines.push_back("  <tr>");
    // The title is inserted without escaping; only the fixed part names "Платеж" and "Квитанция"
    // are passed in.
    lines.push_back("    <td width=\"220\" valign=\"top\" height=\"250\" align=\"center\" style=\"border-bottom:#000000 1px "
                    "solid; border-right:#000000 1px solid;\">&nbsp;<strong>" +
                    title + "</strong></td>");
    lines.push_back("    <td valign=\"top\" style=\"border-bottom:#000000 1px solid; border-right:#000000 1px solid;\">");
    addRecipient(lines);
    addPayer(lines, form);
    lines.push_back("    </td>");
    lines.push_back("  </tr>");
}

}  // namespace

const PaymentRecipient& PaymentOrderPage::recipient()
{
    // A function-local static: it is built on the first call and shared by every later one, and
    // its values are fixed in the program.
    static const PaymentRecipient particulars{
        "АНО ВО «Зарвел», р/сч. в ПАО «Кедр-Банк»",
        "770101001",
        "7701234567",
        "40703810900000001234",
        "ПАО «Кедр-Банк», г. Москва",
        "044525001",
        "30101810400000000201",
    };
    return particulars;
}

std::vector<std::string> PaymentOrderPage::compose(const PaymentOrderForm& form)
{
    // The opening lines end with a blank line before the generated rules.
    std::vector<std::string> lines{"<html>", "<body>", "<style >", "/* CSS Document */", ""};
    addStyle(lines);
    lines.push_back("</style>");
    lines.push_back("<div class=\"text14\">");
    lines.push_back("<table width=\"720\" bordercolor=\"#000000\" style=\"border:#000000 1px solid;\" cellpadding=\"0\" "
                    "cellspacing=\"0\">");
    // Both parts receive the same form, so the payment and the receipt carry identical data.
    addPart(lines, form, "Платеж");
    addPart(lines, form, "Квитанция");
    // The page prints itself when opened; the function it calls is defined here.
    for (const char* line : {"</table>", "</div>", "<script language=\"javascript\">",
                             "function print1() { window.print(); }", "print1()", "</script>", "</body>", "</html>"})
        lines.emplace_back(line);
    return lines;
}

}  // namespace zt
