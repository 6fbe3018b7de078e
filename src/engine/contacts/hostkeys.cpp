#include "engine/contacts/hostkeys.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

namespace lumio::contacts {
namespace {

struct AddrInfoDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

bool IsWebPort(int port)
{
    return port == 80 || port == 443;
}

std::string PortSuffix(int port)
{
    return IsWebPort(port) ? std::string() : ":" + std::to_string(port);
}

std::string AddressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = "";
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text;
}

bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::vector<std::string> Lookup(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_IDN;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return {};
    std::unique_ptr<addrinfo, AddrInfoDeleter> list(found);
    std::vector<std::string> addresses;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        std::string text = AddressText(entry->ai_addr);
        if (!text.empty() && std::find(addresses.begin(), addresses.end(), text) == addresses.end())
            addresses.push_back(std::move(text));
    }
    return addresses;
}

} // namespace

std::string HostNameKey(const UrlParts& url)
{
    return "name " + url.host + PortSuffix(url.port);
}

HostAddresses ResolveHost(const UrlParts& url)
{
    HostAddresses host;
    host.keys.push_back(HostNameKey(url));
    const bool bracketed = url.host.size() > 2 && url.host.front() == '[' && url.host.back() == ']';
    const std::string name = bracketed ? url.host.substr(1, url.host.size() - 2) : url.host;
    host.addresses = Lookup(name);
    for (const std::string& address : host.addresses)
        host.keys.push_back("address " + address + PortSuffix(url.port));
    // A numeric host needs no pinning; a name outside ASCII is matched by libcurl in its
    // converted form, so it is left to resolve there (its addresses still pace it).
    if (!bracketed && !host.addresses.empty() && IsAscii(name) && name != host.addresses.front()) {
        host.pinned = name + ":" + std::to_string(url.port) + ":";
        for (std::size_t k = 0; k < host.addresses.size(); ++k) {
            const std::string& address = host.addresses[k];
            host.pinned += (k > 0 ? "," : "");
            host.pinned += address.find(':') != std::string::npos ? "[" + address + "]" : address;
        }
    }
    return host;
}

} // namespace lumio::contacts
