/*
 * Checks IsAllowedPeer, which judges a connected socket address. Table rows build real sockaddr_in
 * or sockaddr_in6 values from address literals and ports, and each row's expected verdict applies
 * with the test switch off, while with the switch on the same address must pass. A second test
 * feeds malformed input: a null pointer, lengths too short for the family, a zero length and a
 * non-IP family. It expects refusal whichever way the switch is set.
 */
#include "engine/contacts/siteaddress.h"

#include "casename.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace {

LUMIO_PRINT_CASES_BY_NAME()

using lumio::contacts::IsAllowedPeer;

// The socket address of `text` (an IPv4 or IPv6 literal) and `port`, as the fetcher's
// socket callback receives it.
struct PeerAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;

    // The family is chosen by the presence of ':', which every IPv6 literal has and no dotted IPv4
    // literal does; text that inet_pton cannot parse throws, so a mistyped row fails instead of
    // testing a zeroed address.
    PeerAddress(const std::string& text, std::uint16_t port)
    {
        if (text.find(':') == std::string::npos) {
            sockaddr_in ipv4{};
            ipv4.sin_family = AF_INET;
            ipv4.sin_port = htons(port);
            if (inet_pton(AF_INET, text.c_str(), &ipv4.sin_addr) != 1)
                throw std::invalid_argument(text);
            std::memcpy(&storage, &ipv4, sizeof ipv4);
            // length is the size of the family's own struct, not of sockaddr_storage, so
            // IsAllowedPeer gets exactly what the family needs, which the short-length cases below
            // undercut by one byte.
            length = sizeof ipv4;
        } else {
            sockaddr_in6 ipv6{};
            ipv6.sin6_family = AF_INET6;
            ipv6.sin6_port = htons(port);
            if (inet_pton(AF_INET6, text.c_str(), &ipv6.sin6_addr) != 1)
                throw std::invalid_argument(text);
            std::memcpy(&storage, &ipv6, sizeof ipv6);
            length = sizeof ipv6;
        }
    }
    // The storage is reinterpreted as the generic sockaddr that IsAllowedPeer takes; its family
    // field tells which layout follows.
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

struct PeerCase {
    const char* name;
    const char* address;
    std::uint16_t port;
    bool allowed;
};

class PeerRuleTest : public ::testing::TestWithParam<PeerCase> {};

TEST_P(PeerRuleTest, JudgesTheConnectedAddress)
{
    const PeerCase& row = GetParam();
    PeerAddress peer(row.address, row.port);
    // The third argument is the switch that lets private sites through for tests.
    EXPECT_EQ(IsAllowedPeer(peer.Get(), peer.length, false), row.allowed);
    // The test switch lifts both the address and the port rule.
    EXPECT_TRUE(IsAllowedPeer(peer.Get(), peer.length, true));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PeerRuleTest,
    ::testing::Values(
        // Public hosts on the web ports.
        PeerCase{"PublicIpv4Http", "93.184.216.34", 80, true}, PeerCase{"PublicIpv4Https", "133.242.0.1", 443, true},
        PeerCase{"EdgeBelowPrivate172", "172.15.255.255", 80, true},
        PeerCase{"EdgeAbovePrivate172", "172.32.0.0", 80, true}, PeerCase{"EdgeAboveShared", "100.128.0.1", 80, true},
        PeerCase{"EdgeBelowShared", "100.63.255.255", 80, true}, PeerCase{"Edge198_17", "198.17.255.255", 443, true},
        PeerCase{"Edge198_20", "198.20.0.0", 443, true}, PeerCase{"Edge192_0_1", "192.0.1.1", 80, true},
        PeerCase{"Edge223", "223.255.255.254", 80, true}, PeerCase{"PublicIpv6", "2400:cb00:2048:1::6814:1", 443, true},
        PeerCase{"MappedPublic", "::ffff:93.184.216.34", 80, true},
        PeerCase{"Nat64Public", "64:ff9b::93.184.216.34", 80, true},
        PeerCase{"SixToFourPublic", "2002:5db8:d822::1", 80, true},
        // Other ports.
        PeerCase{"PublicIpv4OtherPort", "93.184.216.34", 8080, false},
        PeerCase{"PublicIpv4Port0", "93.184.216.34", 0, false},
        PeerCase{"PublicIpv6OtherPort", "2400:cb00:2048:1::6814:1", 22, false},
        // Refused IPv4 ranges, at their first and last addresses.
        PeerCase{"ThisNetwork", "0.0.0.0", 80, false}, PeerCase{"ThisNetworkEnd", "0.255.255.255", 80, false},
        PeerCase{"Private10", "10.0.0.1", 80, false}, PeerCase{"Private10End", "10.255.255.255", 443, false},
        PeerCase{"Shared", "100.64.0.0", 80, false}, PeerCase{"SharedEnd", "100.127.255.255", 80, false},
        PeerCase{"Loopback", "127.0.0.1", 80, false}, PeerCase{"LoopbackOther", "127.1.2.3", 443, false},
        PeerCase{"LinkLocal", "169.254.169.254", 80, false}, PeerCase{"Private172", "172.16.0.1", 80, false},
        PeerCase{"Private172End", "172.31.255.255", 80, false}, PeerCase{"ProtocolAssignments", "192.0.0.8", 80, false},
        PeerCase{"Documentation1", "192.0.2.10", 80, false}, PeerCase{"Private192", "192.168.1.1", 80, false},
        PeerCase{"Benchmarking", "198.18.0.1", 80, false}, PeerCase{"BenchmarkingEnd", "198.19.255.255", 80, false},
        PeerCase{"Documentation2", "198.51.100.7", 80, false}, PeerCase{"Documentation3", "203.0.113.9", 443, false},
        PeerCase{"Multicast", "224.0.0.1", 80, false}, PeerCase{"MulticastEnd", "239.255.255.255", 80, false},
        PeerCase{"Reserved", "240.0.0.1", 80, false}, PeerCase{"Broadcast", "255.255.255.255", 80, false},
        // Refused IPv6 ranges.
        PeerCase{"Unspecified6", "::", 80, false}, PeerCase{"Loopback6", "::1", 80, false},
        PeerCase{"UniqueLocal", "fc00::1", 80, false}, PeerCase{"UniqueLocalFd", "fd12:3456::1", 443, false},
        PeerCase{"LinkLocal6", "fe80::1", 80, false}, PeerCase{"LinkLocal6End", "febf:ffff::1", 80, false},
        PeerCase{"Multicast6", "ff02::1", 80, false}, PeerCase{"Documentation6", "2001:db8::1", 80, false},
        PeerCase{"OutsideGlobalUnicast", "4000::1", 80, false},
        // IPv4 forms inside IPv6 are judged by the IPv4 address.
        PeerCase{"MappedLoopback", "::ffff:127.0.0.1", 80, false},
        PeerCase{"MappedPrivate", "::ffff:192.168.0.1", 443, false},
        PeerCase{"MappedLinkLocal", "::ffff:169.254.169.254", 80, false},
        PeerCase{"CompatibleLoopback", "::127.0.0.1", 80, false},
        PeerCase{"CompatiblePrivate", "::10.1.2.3", 80, false},
        PeerCase{"Nat64Private", "64:ff9b::10.0.0.1", 80, false},
        PeerCase{"SixToFourLoopback", "2002:7f00:1::1", 80, false}),
    lumio::test::CaseName());

TEST(PeerRule, RefusesWhatIsNotAnInternetAddressEvenForTests)
{
    PeerAddress ipv4("93.184.216.34", 80);
    PeerAddress ipv6("2400:cb00:2048:1::6814:1", 443);
    for (bool allowPrivateSites : {false, true}) {
        SCOPED_TRACE(allowPrivateSites);
        // A null address with a plausible length must be refused rather than read.
        EXPECT_FALSE(IsAllowedPeer(nullptr, sizeof(sockaddr_in), allowPrivateSites));
        // Cut short: the family says more than the length holds.
        EXPECT_FALSE(IsAllowedPeer(ipv4.Get(), sizeof(sockaddr_in) - 1, allowPrivateSites));
        EXPECT_FALSE(IsAllowedPeer(ipv6.Get(), sizeof(sockaddr_in6) - 1, allowPrivateSites));
        // A length of zero does not even cover the family field.
        EXPECT_FALSE(IsAllowedPeer(ipv4.Get(), 0, allowPrivateSites));
        sockaddr_storage local{};
        local.ss_family = AF_UNIX;
        // An AF_UNIX address is neither IPv4 nor IPv6, so it is refused even with the full length
        // given.
        EXPECT_FALSE(IsAllowedPeer(reinterpret_cast<const sockaddr*>(&local), sizeof local, allowPrivateSites));
    }
}

} // namespace
