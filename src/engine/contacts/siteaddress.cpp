#include "engine/contacts/siteaddress.h"

#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace lumio::contacts {
namespace {

struct Ipv4Block {
    std::uint32_t prefix;
    int bits;
};

constexpr std::uint32_t Ipv4(unsigned a, unsigned b, unsigned c, unsigned d)
{
    return (a << 24) | (b << 16) | (c << 8) | d;
}

// Everything that is not a public host on the internet, or is this machine or its network.
constexpr std::array<Ipv4Block, 15> kRefusedIpv4 = {{
    {Ipv4(0, 0, 0, 0), 8},          // "this network"
    {Ipv4(10, 0, 0, 0), 8},         // private
    {Ipv4(100, 64, 0, 0), 10},      // shared address space (carrier NAT)
    {Ipv4(127, 0, 0, 0), 8},        // loopback
    {Ipv4(169, 254, 0, 0), 16},     // link-local
    {Ipv4(172, 16, 0, 0), 12},      // private
    {Ipv4(192, 0, 0, 0), 24},       // protocol assignments
    {Ipv4(192, 0, 2, 0), 24},       // documentation
    {Ipv4(192, 168, 0, 0), 16},     // private
    {Ipv4(198, 18, 0, 0), 15},      // benchmarking
    {Ipv4(198, 51, 100, 0), 24},    // documentation
    {Ipv4(203, 0, 113, 0), 24},     // documentation
    {Ipv4(224, 0, 0, 0), 4},        // multicast
    {Ipv4(240, 0, 0, 0), 4},        // reserved
    {Ipv4(255, 255, 255, 255), 32}, // broadcast (inside 240/4, named for clarity)
}};

bool InBlock(std::uint32_t address, const Ipv4Block& block)
{
    const std::uint32_t mask = block.bits == 0 ? 0 : ~std::uint32_t{0} << (32 - block.bits);
    return (address & mask) == (block.prefix & mask);
}

bool IsGlobalIpv4(std::uint32_t address)
{
    for (const Ipv4Block& block : kRefusedIpv4) {
        if (InBlock(address, block))
            return false;
    }
    return true;
}

std::uint32_t Ipv4At(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8)
         | std::uint32_t{bytes[3]};
}

bool StartsWith(const std::uint8_t* bytes, std::initializer_list<std::uint8_t> prefix)
{
    return std::memcmp(bytes, prefix.begin(), prefix.size()) == 0;
}

bool AllZero(const std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] != 0)
            return false;
    }
    return true;
}

bool IsGlobalIpv6(const std::uint8_t* bytes)
{
    // Forms that carry an IPv4 address are judged by it: IPv4-compatible (::a.b.c.d, which
    // also covers :: and ::1), IPv4-mapped (::ffff:a.b.c.d), NAT64 (64:ff9b::a.b.c.d) and
    // 6to4 (2002:aabb:ccdd::), so none of them reaches a private IPv4 network.
    if (AllZero(bytes, 12))
        return IsGlobalIpv4(Ipv4At(bytes + 12));
    if (AllZero(bytes, 10) && bytes[10] == 0xff && bytes[11] == 0xff)
        return IsGlobalIpv4(Ipv4At(bytes + 12));
    if (StartsWith(bytes, {0x00, 0x64, 0xff, 0x9b}) && AllZero(bytes + 4, 8))
        return IsGlobalIpv4(Ipv4At(bytes + 12));
    if (StartsWith(bytes, {0x20, 0x02}))
        return IsGlobalIpv4(Ipv4At(bytes + 2));
    // Documentation.
    if (StartsWith(bytes, {0x20, 0x01, 0x0d, 0xb8}))
        return false;
    // Only 2000::/3 is global unicast; the rest (fc00::/7 unique local, fe80::/10
    // link-local, ff00::/8 multicast and the unassigned ranges) is refused.
    return (bytes[0] & 0xe0) == 0x20;
}

bool IsWebPort(std::uint16_t port)
{
    return port == 80 || port == 443;
}

} // namespace

bool IsAllowedPeer(const sockaddr* address, socklen_t length, bool allowPrivateSites)
{
    if (address == nullptr || length <= 0)
        return false;
    // Copied out: the caller's buffer need not be aligned for the address structures.
    sockaddr_storage copy{};
    const auto size = std::min(static_cast<std::size_t>(length), sizeof copy);
    std::memcpy(&copy, address, size);
    if (copy.ss_family == AF_INET && size >= sizeof(sockaddr_in)) {
        sockaddr_in ipv4;
        std::memcpy(&ipv4, &copy, sizeof ipv4);
        if (allowPrivateSites)
            return true;
        return IsWebPort(ntohs(ipv4.sin_port)) && IsGlobalIpv4(ntohl(ipv4.sin_addr.s_addr));
    }
    if (copy.ss_family == AF_INET6 && size >= sizeof(sockaddr_in6)) {
        sockaddr_in6 ipv6;
        std::memcpy(&ipv6, &copy, sizeof ipv6);
        if (allowPrivateSites)
            return true;
        return IsWebPort(ntohs(ipv6.sin6_port)) && IsGlobalIpv6(ipv6.sin6_addr.s6_addr);
    }
    return false;
}

} // namespace lumio::contacts
