#pragma once
// Dates and times from the databases as a Russian desktop shows them: "22.12.2014", and
// "22.12.2014 9:05:00" when the time is not midnight. The input is the SQL port's form
// "YYYY-MM-DD HH:MM:SS" (a fraction of a second and a bare "YYYY-MM-DD" are accepted);
// any other text is returned unchanged, so a grid cell never loses what the server sent.

#include <string>

namespace zt {

// The date, and the time when it is not midnight.
std::string displayDateTime(const std::string& sqlText);

// The date alone, whatever the time.
std::string displayDate(const std::string& sqlText);

}  // namespace zt
