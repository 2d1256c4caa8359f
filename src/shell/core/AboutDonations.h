#pragma once
// The About window's figures from the central database: the total of the branches'
// donations towards the program and the list of those donations. Without a connection
// to the central server the window still opens, with the "no donations yet" line and an
// empty list.

#include <string>
#include <vector>

namespace zt {

class SqlClient;

struct Donation {
    std::string filialText;   // Donate.FilialText
    std::string donationRur;  // Donate.DonationRUR
    bool operator==(const Donation&) const = default;
};

struct DonationFigures {
    std::string totalLine;        // the donation line of the window
    std::vector<Donation> list;   // empty when it could not be read
};

class AboutDonations {
public:
    static constexpr const char* NoDonationsLine = "Пожертвований пока не было :(";

    // "Версия вашего клиента: " + version.
    static std::string versionLine(const std::string& version);
    static std::string totalStatement();
    static std::string listStatement();
    // "Общая сумма пожертвовании инженерами: " + total + " р."
    static std::string totalLine(long long total);

    // Reads both figures on the central connection string; never throws. An empty
    // connection string (no central server in this mode) sends nothing.
    static DonationFigures read(SqlClient& sql, const std::string& centralConnection);

private:
    static std::string readTotalLine(SqlClient& sql, const std::string& centralConnection);
    static std::vector<Donation> readList(SqlClient& sql, const std::string& centralConnection);
};

}  // namespace zt
