#pragma once
// The day pickers of the log windows: a date edit with a calendar pop-up showing
// dd.MM.yyyy, and the picked day as a calendar day for the core.

#include <chrono>

class QDate;
class QDateEdit;
class QWidget;

namespace zt {

QDateEdit* newDayPicker(QWidget* parent, const char* objectName);
std::chrono::year_month_day dayOf(const QDate& date);

}  // namespace zt
