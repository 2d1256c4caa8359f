#pragma once
// The addresses the program reaches outside the branch: its web host (the central
// connection-string file and the external-address page), the intranet central server,
// the help-desk, forum, FAQ, phone-directory, student-wallet and donation pages, and the
// support contact named in the wrong-password message. Each has a default compiled in;
// the optional file Addresses.ini in the program folder (key=value lines, read by the key
// lookup rule) overrides any of them, so a test or the demo can point them at 127.0.0.1.
// Settings.ini is not used for this: it is rewritten whole on every save.

#include <filesystem>
#include <string>
#include <vector>

namespace zt {

struct Addresses {
    static constexpr const char* FileName = "Addresses.ini";

    std::string webHost;             // WebHost: scheme and host, no final "/"
    std::string intranetServer;      // IntranetServer: Data Source of the intranet central string
    std::string helpDeskMain;        // HelpDeskMain
    std::string helpDeskChancellery; // HelpDeskChancellery
    std::string helpDeskContent;     // HelpDeskContent
    std::string programForum;        // ProgramForum
    std::string zivoziForum;         // ZivoziForum
    std::string faq;                 // FAQ
    std::string phoneDirectory;      // PhoneDirectory
    std::string studentWallet;       // StudentWallet
    std::string donation;            // Donation
    std::string supportContact;      // SupportContact

    // The compiled-in addresses.
    static Addresses defaults();
    // The defaults with every key the file holds (non-empty) put in their place. A missing
    // or unreadable file leaves the defaults.
    static Addresses load(const std::filesystem::path& programFolder);
    // The same over lines already read (UTF-8).
    static Addresses fromLines(const std::vector<std::string>& lines);

    // WebHost + "/ZarvelIK/Address.txt": the central connection string.
    std::string centralAddressFile() const;
    // WebHost + "/index/ip_adress/0-10": the page that shows the external address.
    std::string externalAddressPage() const;
};

}  // namespace zt
