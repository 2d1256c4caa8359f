// The addresses file and the external-address page.

#include <gtest/gtest.h>

#include "config/core/Addresses.h"
#include "config/core/ExternalAddressPage.h"
#include "support/TempFolder.h"

namespace zt::test {
namespace {

TEST(Addresses, TheFileOverridesOnlyTheKeysItHolds)
{
    TempFolder folder;
    // Windows-1251, CR LF, as the program's other settings files.
    folder.write(Addresses::FileName, "WebHost=https://127.0.0.1:8443/\r\nHelpDeskChancellery=http://127.0.0.1/c/\r\n"
                                      "HelpDeskMain=http://127.0.0.1/m/\r\nSupportContact=\xF1\xEB\xF3\xE6\xE1\xF3\r\n");
    // Keys present in the file replace the defaults one by one; the rest come from
    // Addresses::defaults().
    const Addresses loaded = Addresses::load(folder.path());
    const Addresses defaults = Addresses::defaults();
    EXPECT_EQ(loaded.webHost, "https://127.0.0.1:8443");
    EXPECT_EQ(loaded.centralAddressFile(), "https://127.0.0.1:8443/ZarvelIK/Address.txt");
    EXPECT_EQ(loaded.externalAddressPage(), "https://127.0.0.1:8443/index/ip_adress/0-10");
    EXPECT_EQ(loaded.helpDeskChancellery, "http://127.0.0.1/c/");
    EXPECT_EQ(loaded.helpDeskMain, "http://127.0.0.1/m/") << "no key is contained in another key";
    // The file's Windows-1251 bytes must come out as the UTF-8 text expected here.
    EXPECT_EQ(loaded.supportContact, "службу");
    // IntranetServer and Donation are absent from the file, so they must equal the defaults.
    EXPECT_EQ(loaded.intranetServer, defaults.intranetServer);
    EXPECT_EQ(loaded.donation, defaults.donation);
}

TEST(Addresses, WithoutTheFileTheDefaultsHold)
{
    TempFolder folder;
    const Addresses loaded = Addresses::load(folder.path());
    EXPECT_EQ(loaded.webHost, Addresses::defaults().webHost);
    EXPECT_EQ(loaded.webHost.rfind("https://", 0), 0u) << "the connection string comes over HTTPS";
    EXPECT_EQ(loaded.centralAddressFile(), loaded.webHost + "/ZarvelIK/Address.txt");
}

// One page body with the address it must yield, named for the generated test.
struct PageCase {
    const char* name;
    const char* body;
    const char* address;  // nullptr: no address
};

class AddressPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(AddressPage, YieldsOnlyAnAddress)
{
    const auto found = ExternalAddressPage::parse(GetParam().body);
    if (GetParam().address)
        EXPECT_EQ(found, std::optional<std::string>(GetParam().address));
    else
        EXPECT_EQ(found, std::nullopt);
}

// The address is the text between the marker and the first "||", after one separator character of
// any kind and with surrounding blanks trimmed. It must be a whole IPv4 address with octets up to
// 255, or an IPv6 form. Markup around it, an empty value, a missing end mark or a missing marker
// all yield no address.
INSTANTIATE_TEST_SUITE_P(
    Bodies, AddressPage,
    ::testing::Values(PageCase{"Plain", "CurIPAddress:192.0.2.44||", "192.0.2.44"},
                      PageCase{"InsideAPage", "<p>x</p><b>CurIPAddress=198.51.100.1||12||</b>", "198.51.100.1"},
                      PageCase{"AnySeparator", "CurIPAddress 10.1.2.3||", "10.1.2.3"},
                      PageCase{"Blanks", "CurIPAddress: 10.1.2.3 ||", "10.1.2.3"},
                      PageCase{"IPv6", "CurIPAddress:2001:db8::1||", "2001:db8::1"},
                      PageCase{"NoMarker", "<html>192.0.2.44||</html>", nullptr},
                      PageCase{"NoEndMark", "CurIPAddress:192.0.2.44</html>", nullptr},
                      PageCase{"NotAnAddress", "CurIPAddress:<b>unknown</b>||", nullptr},
                      PageCase{"OctetTooLarge", "CurIPAddress:192.0.2.256||", nullptr},
                      PageCase{"MarkupAroundAddress", "CurIPAddress:<i>192.0.2.4</i>||", nullptr},
                      PageCase{"Empty", "CurIPAddress:||", nullptr}, PageCase{"MarkerAtEnd", "CurIPAddress", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zt::test
