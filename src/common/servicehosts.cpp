#include "common/servicehosts.h"

#include "common/profile.h"

#include <algorithm>

namespace lumio {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return (a | 0x20) == (b | 0x20);
           });
}

bool IsHostNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_';
}

bool IsValidPort(std::string_view port)
{
    if (port.empty() || port.size() > 5
        || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int number = 0;
    for (char c : port)
        number = number * 10 + (c - '0');
    return number >= 1 && number <= 65535;
}

// "host", "host:port", "[v6]" or "[v6]:port", nothing else.
bool IsValidAuthority(std::string_view authority)
{
    std::string_view host = authority;
    std::string_view port;
    bool hasPort = false;
    if (!host.empty() && host.front() == '[') {
        std::size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1)
            return false;
        std::string_view address = host.substr(1, close - 1);
        if (!std::all_of(address.begin(), address.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':'
                    || c == '.';
            }))
            return false;
        std::string_view rest = host.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                return false;
            hasPort = true;
            port = rest.substr(1);
        }
    } else {
        std::size_t colon = host.find(':');
        if (colon != std::string_view::npos) {
            hasPort = true;
            port = host.substr(colon + 1);
            host = host.substr(0, colon);
        }
        if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostNameChar) || host.front() == '.'
            || host.front() == '-')
            return false;
    }
    return !hasPort || IsValidPort(port);
}

} // namespace

std::string ServiceOrigin(std::string_view hostValue)
{
    for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
        if (!StartsWithNoCase(hostValue, scheme))
            continue;
        std::string_view authority = hostValue.substr(scheme.size());
        while (!authority.empty() && authority.back() == '/')
            authority.remove_suffix(1);
        if (!IsValidAuthority(authority))
            return {};
        return std::string(scheme) + std::string(authority);
    }
    if (!IsValidAuthority(hostValue))
        return {};
    return "https://" + std::string(hostValue);
}

ServiceHosts LoadServiceHosts(const std::filesystem::path& settingsFile)
{
    auto read = [&](std::string_view key) {
        std::string value = ReadProfileString(settingsFile, kServiceSection, key, {});
        return ServiceOrigin(value).empty() ? std::string() : value;
    };
    ServiceHosts hosts{read("WebHost"), read("PlaceHost"), read("LocalSearchHost"), read("PostalHost")};
    const int minutes = ReadProfileInt(settingsFile, kServiceSection, "OutageMinutes", hosts.OutageMinutes);
    if (minutes >= 0)
        hosts.OutageMinutes = minutes;
    hosts.AllowPrivateSites = ReadProfileInt(settingsFile, kServiceSection, "AllowPrivateSites", 0) == 1;
    if (hosts.AllowPrivateSites)
        hosts.TestCAFile = ReadProfileString(settingsFile, kServiceSection, "TestCAFile", {});
    return hosts;
}

std::string MissingServiceKey(const ServiceHosts& hosts)
{
    const std::pair<const char*, const std::string*> keys[] = {
        {"WebHost", &hosts.WebHost},
        {"PlaceHost", &hosts.PlaceHost},
        {"LocalSearchHost", &hosts.LocalSearchHost},
        {"PostalHost", &hosts.PostalHost},
    };
    for (const auto& [name, value] : keys) {
        if (ServiceOrigin(*value).empty())
            return name;
    }
    return {};
}

} // namespace lumio
