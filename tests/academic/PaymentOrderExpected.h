/*
 * Builds the expected payment order page from raw string literals. expectedPaymentOrder wraps a
 * fixed style block and table around two rows made by expectedPaymentOrderPart, titled "Платеж"
 * and "Квитанция", and passes the whole joined text once through crlf. The parts are concatenated
 * before crlf runs, so their line ends get the CR as well; running crlf on a part and again on the
 * whole would give two CRs. In the rows the payer's name and address appear as HTML entities
 * (&lt;, &quot;, &amp;), while apostrophes stay as typed.
 */
#pragma once
// The payment order page the tests expect for the representative of the hostile fixture
// student: the whole text, each line ended by CR LF.

#include <string>

namespace zt::test {

// Puts a CR before each LF and copies every other character unchanged, so "a\nb" becomes "a\r\nb".
// A CR that already stands before a LF is not checked for, so the input must end its lines with a
// bare LF; text with no LF comes back as it was.
inline std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Returns one table row whose first cell holds the title with no escaping, so the title must be
// plain text; the row's lines end in bare LF and get their CR only when the whole page passes
// through crlf.
inline std::string expectedPaymentOrderPart(const std::string& title)
{
    return R"(  <tr>
    <td width="220" valign="top" height="250" align="center" style="border-bottom:#000000 1px solid; border-right:#000000 1px solid;">&nbsp;<strong>)" +
           title + R"(</strong></td>
    <td valign="top" style="border-bottom:#000000 1px solid; border-right:#000000 1px solid;">
       <li><strong>Получатель: </strong> <font style="font-size:90%"><u>АНО ВО «Зарвел», р/сч. в ПАО «Кедр-Банк»</u></font>&nbsp;&nbsp;&nbsp;<br />
      <li><strong>КПП:</strong> <u>770101001</u>&nbsp;&nbsp;&nbsp;&nbsp; <strong>ИНН:</strong> <u>7701234567</u>&nbsp;&nbsp;<font style="font-size:11px"> &nbsp;</font> <br />
     <li><strong>Код ОКАТО:</strong>___________&nbsp;&nbsp;&nbsp;&nbsp;<strong>P/сч.:</strong> <u>40703810900000001234</u>&nbsp;&nbsp;
     &nbsp;     <li> <strong>в:</strong> <font style="font-size:90%"><u>ПАО «Кедр-Банк», г. Москва</u></font><br />
     <li><strong>БИК:</strong> <u>044525001</u>&nbsp; <strong>К/сч.:</strong><u>30101810400000000201</u><br />
     <li><strong>Код бюджетной классификации (КБК):</strong> ____________________
     <li><strong>Назначение платежа:</strong> <font style="font-size:90%"><u>77'01 Доп. оплата</u></font><br />
     <li><strong>Плательщик:</strong> <u>О'Брайен Мария &lt;b&gt;</u><br />
     <li><strong>Адрес плательщика:</strong> <font style="font-size:90%"><u>г. Кедров, ул. &quot;Лесная&quot; &amp; д. 5/2</u></font><br />
     <li><strong>ИНН плательщика:</strong> ____________&nbsp;&nbsp;&nbsp;&nbsp; <strong>№ л/сч. плательщика:</strong> ______________       <li><strong>Сумма:</strong> <u>12500</u> руб. <u>05</u> коп. &nbsp;&nbsp;&nbsp;&nbsp;<strong>Сумма оплаты услуг банка:</strong> ______ руб. __ коп.<br /><br />
    Подпись:________________________        Дата: &quot; __ &quot;&nbsp;_______&nbsp;&nbsp;2015 г. <br /><br />
    </td>
  </tr>
)";
}

// Spacing inside the markup and the style block is kept exactly, since the tests compare the whole
// page text.
inline std::string expectedPaymentOrder()
{
    return crlf(R"(<html>
<body>
<style >
/* CSS Document */

body
{
font-family:Arial, Helvetica, sans-serif;
/*font-size:14px;*/
}

a
{
color:#006400;
}

p
{
padding: 5px 0px 0px 5px;
}

.vas ul
{
padding: 0px 10px 0px 15px;
}

.vas li
{
list-style-type:circle;
}

h3
{
padding:0px 0px 0px 5px;
font-size:100%;
}

h1
{
color:#006400;
padding:0px 0px 0px 5px;
font-size:120%;
}

li
{
list-style-type: none;
padding-bottom:5px;
padding: 6px 0px 0px 5px;
}

.main
{
font-size:12px;
}

.list
{
font-size:12px;
padding: 6px 15px 0px 5px;
}

.main input
{
font-size:12px;
background-color:#CCFFCC;
}

.text14
{
font-family:"Times New Roman", Times, serif;
font-size:14px;
}
.text14 strong
{
font-family:"Times New Roman", Times, serif;
font-size:11px;
}

.link
{
font-size:12px;
}
.link a
{
text-decoration:none;
color:#006400;
}

.link_u
{
font-size:12px;
}
.link_u a
{
color:#006400;
}
</style>
<div class="text14">
<table width="720" bordercolor="#000000" style="border:#000000 1px solid;" cellpadding="0" cellspacing="0">
)" + expectedPaymentOrderPart("Платеж") +
                expectedPaymentOrderPart("Квитанция") + R"(</table>
</div>
<script language="javascript">
function print1() { window.print(); }
print1()
</script>
</body>
</html>
)");
}

}  // namespace zt::test
