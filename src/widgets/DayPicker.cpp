/*
 * Builds the log windows' date edits and turns a picked QDate into a std::chrono calendar day.
 */
#include "widgets/DayPicker.h"

#include <QDateEdit>

namespace zt {

QDateEdit* newDayPicker(QWidget* parent, const char* objectName)
{
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QString::fromLatin1(objectName));
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return picker;
}

std::chrono::year_month_day dayOf(const QDate& date)
{
    // The year, the month 1–12 and the day 1–31 are copied field by field, with no time zone or
    // offset applied.
    return std::chrono::year_month_day{std::chrono::year{date.year()},
                                       std::chrono::month{static_cast<unsigned>(date.month())},
                                       std::chrono::day{static_cast<unsigned>(date.day())}};
}

}  // namespace zt
