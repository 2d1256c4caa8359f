#pragma once
// The page of the program's web host that shows the workstation's external address: the
// address stands after the marker "CurIPAddress" and one separator character, and ends
// before the first "||".

#include <optional>
#include <string>

namespace zt {

class ExternalAddressPage {
public:
    static constexpr const char* Marker = "CurIPAddress";

    // The address the page shows, or none when the marker or the end mark is missing or
    // the text between them is not an IPv4 or IPv6 address.
    static std::optional<std::string> parse(const std::string& body);
};

}  // namespace zt
