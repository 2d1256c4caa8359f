/*
 * Builds one HTML string from the change records in their given order. A heading is written only
 * when the version or type differs from the record before.
 */
#include "dbservice/core/ChangeListPage.h"

#include "common/HtmlText.h"

namespace zt {

std::string ChangeListPage::compose(const std::vector<ChangeRecord>& records)
{
    std::string page = "<html> <body bgcolor = 0 leftmargin = 0 topmargin = 0>";
    std::string lastVersion;
    std::string lastType;
    // Records (1.2, Fix), (1.2, Fix), (1.3, Fix) give heading 1.2, heading Fix, two lines, then
    // heading 1.3 and a third line with no new Fix heading.
    for (const ChangeRecord& record : records) {
        if (record.version != lastVersion) {
            lastVersion = record.version;
            page += "<hr><h2><p align=center><font color = Lime>Версия " + HtmlText::escape(record.version) +
                    "</font></P></h2>";
        }
        if (record.type != lastType) {
            lastType = record.type;
            page += "<br><font color = Orange>" + HtmlText::escape(record.type) + ":</font><br>";
        }
        page += "<font color = yellow> - " + HtmlText::escape(record.text) + "<br>";
    }
    return page + "</body></html>";
}

}  // namespace zt
