/*
 * Builds the program's outside addresses from compiled-in defaults, overridden key by key from
 * Addresses.ini. load only reads the file when it exists and falls back to the defaults on any
 * exception. fromLines walks the key table, looks each key up in the lines and writes a non-empty
 * value through the member pointer. webHost is trimmed last, so the two page paths join it with a
 * single slash.
 */
#include "config/core/Addresses.h"

#include <exception>

#include "common/KeyLookup.h"
#include "common/TextFile.h"
#include "config/core/ConnectionStrings.h"

namespace zt {
namespace {

// The keys are chosen so that none is contained in another: the lookup rule takes the
// first line that contains the key text.
struct AddressKey {
    const char* key;
    // Pointer to the Addresses member this key fills, so one loop in fromLines serves all twelve
    // keys.
    std::string Addresses::*field;
};

const AddressKey Keys[] = {
    {"WebHost", &Addresses::webHost},
    {"IntranetServer", &Addresses::intranetServer},
    {"HelpDeskMain", &Addresses::helpDeskMain},
    {"HelpDeskChancellery", &Addresses::helpDeskChancellery},
    {"HelpDeskContent", &Addresses::helpDeskContent},
    {"ProgramForum", &Addresses::programForum},
    {"ZivoziForum", &Addresses::zivoziForum},
    {"FAQ", &Addresses::faq},
    {"PhoneDirectory", &Addresses::phoneDirectory},
    {"StudentWallet", &Addresses::studentWallet},
    {"Donation", &Addresses::donation},
    {"SupportContact", &Addresses::supportContact},
};

std::string withoutFinalSlash(std::string text)
{
    // Removes every trailing slash, not just one. For example, "host//" becomes "host", and
    // centralAddressFile then gives "host/ZarvelIK/Address.txt".
    while (!text.empty() && text.back() == '/')
        text.pop_back();
    return text;
}

}  // namespace

Addresses Addresses::defaults()
{
    Addresses a;
    a.webHost = "https://ik.zarvel.example";
    a.intranetServer = ConnectionStrings::DefaultIntranetServer;
    a.helpDeskMain = "https://helpdesk.zarvel.example/";
    a.helpDeskChancellery = "https://helpdesk.zarvel.example/chancellery/";
    a.helpDeskContent = "https://helpdesk.zarvel.example/vovu/";
    a.programForum = "https://ik.zarvel.example/forum/";
    a.zivoziForum = "http://forum.zivozi.local/";
    a.faq = "https://helpdesk.zarvel.example/faq/";
    a.phoneDirectory = "http://phones.zivozi.local/";
    a.studentWallet = "https://wallet.zarvel.example/";
    a.donation = "https://ik.zarvel.example/donate/";
    a.supportContact = "службу поддержки сети Зарвел (support@zarvel.example)";
    return a;
}

Addresses Addresses::fromLines(const std::vector<std::string>& lines)
{
    Addresses addresses = defaults();
    for (const auto& key : Keys) {
        std::string value = KeyLookup::find(lines, key.key);
        // An empty result keeps the default, so the file cannot blank an address.
        if (!value.empty())
            addresses.*key.field = std::move(value);
    }
    // Trimmed after the loop so that a file value and the default are treated alike.
    addresses.webHost = withoutFinalSlash(addresses.webHost);
    return addresses;
}

Addresses Addresses::load(const std::filesystem::path& programFolder)
{
    const auto file = programFolder / FileName;
    try {
        if (std::filesystem::exists(file))
            return fromLines(TextFile::readLines(file, KeyLookup::MaxLines));
    } catch (const std::exception&) {
        // An unreadable file counts as absent: the program still reaches its defaults.
    }
    return defaults();
}

std::string Addresses::centralAddressFile() const { return webHost + "/ZarvelIK/Address.txt"; }

std::string Addresses::externalAddressPage() const { return webHost + "/index/ip_adress/0-10"; }

}  // namespace zt
