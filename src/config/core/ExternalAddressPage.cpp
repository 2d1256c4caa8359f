/*
 * Extracts the external address from the page body and accepts it only when inet_pton reads it as
 * IPv4 or IPv6.
 */
#include "config/core/ExternalAddressPage.h"

#include <arpa/inet.h>

#include <cstring>

namespace zt {
namespace {

bool isIpAddress(const std::string& text)
{
    // A buffer sized for IPv6 also fits IPv4. Only the parse result counts.
    unsigned char buffer[sizeof(struct in6_addr)];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

std::string trimmedBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::optional<std::string> ExternalAddressPage::parse(const std::string& body)
{
    const auto marker = body.find(Marker);
    if (marker == std::string::npos)
        return std::nullopt;
    // A marker that ends the body makes start one past the size, which the check below rejects.
    const auto start = marker + std::strlen(Marker) + 1;  // the separator after the marker
    if (start > body.size())
        return std::nullopt;
    const auto end = body.find("||", start);
    if (end == std::string::npos)
        return std::nullopt;
    // Blanks and tabs around the address are dropped; any other stray character makes inet_pton
    // refuse it.
    std::string address = trimmedBlanks(body.substr(start, end - start));
    if (!isIpAddress(address))
        return std::nullopt;
    return address;
}

}  // namespace zt
