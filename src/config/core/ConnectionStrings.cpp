/*
 * Assembles connection strings by concatenation. Branch strings are the provider prefix (which
 * carries the workstation name) followed by an entry's profile text. The Libary entry gets an
 * Initial Catalog=Library segment in between, and the central string is built independently around
 * the given server.
 */
#include "config/core/ConnectionStrings.h"

#include "config/core/ConnectionProfile.h"

namespace zt {

std::string ConnectionStrings::prefix()
{
    return std::string("Provider=SQLOLEDB.1;Persist Security Info=True;Use Procedure for Prepare=1;"
                       "Auto Translate=True;Packet Size=4096;Workstation ID=") +
           Workstation + ";Use Encryption for Data=False;Tag with column collation when possible=False;";
}

std::string ConnectionStrings::branch(const ConnectionProfile& profile, std::string_view key)
{
    return prefix() + profile.value(key);
}

std::string ConnectionStrings::library(const ConnectionProfile& profile)
{
    return prefix() + " Initial Catalog=Library; " + profile.value("Libary");
}

std::string ConnectionStrings::intranetCentral(const std::string& server)
{
    return "Provider=SQLOLEDB.1;Password=\"\";Persist Security Info=True;User ID=ClientUser;"
           "Initial Catalog=ZarvelToolKit;Data Source=" + server;
}

std::string ConnectionStrings::forEntry(const ConnectionProfile& profile, std::size_t index)
{
    std::string_view key = ConnectionProfile::entries().at(index).key;
    // Only the Libary key goes through library(). Every other index, PathTempRORUD included, gets
    // the prefix plus its text, and an index past 19 throws from at().
    return key == "Libary" ? library(profile) : branch(profile, key);
}

}  // namespace zt
