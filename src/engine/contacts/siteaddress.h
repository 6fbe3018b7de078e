// The peer-address rule of the site fetcher: which connected addresses count as a shop's
// public web site (global unicast, web ports) and which are this machine or its network.
#pragma once

#include <sys/socket.h>

namespace lumio::contacts {

// True when the fetcher may connect to `address`: an IPv4 or IPv6 global unicast address on
// port 80 or 443. Loopback, private, link-local, multicast, shared, documentation and other
// reserved ranges are refused, also when written as an IPv4-mapped, IPv4-compatible, NAT64 or
// 6to4 IPv6 address (the embedded IPv4 address is judged). `allowPrivateSites` lifts the
// address and the port rule (tests against local sites only); a non-IP family or a short
// `length` is refused always.
bool IsAllowedPeer(const sockaddr* address, socklen_t length, bool allowPrivateSites);

} // namespace lumio::contacts
