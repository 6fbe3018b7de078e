// What "one host" is for the pacing of the contact pass: a host name, and every address a
// name reaches. Two names that lead to one address share their pause.
#pragma once

#include "engine/contacts/weburl.h"

#include <string>
#include <vector>

namespace lumio::contacts {

// The host of a request as resolved just before it goes: the gate's keys and the addresses
// the request is held to.
struct HostAddresses {
    std::vector<std::string> keys;      // the name's key, then one per address
    std::string pinned;                 // "host:port:address,…" for the connection; "" none
    std::vector<std::string> addresses; // numeric, as resolved; empty when the name is unknown
};

// The key of a host name: the name, with the port when it is not a web port (80 and 443 are
// one host; another port only serves the local test sites).
std::string HostNameKey(const UrlParts& url);

// Resolves the host of `url` (numeric hosts stand for themselves). The addresses are the
// ones the connection is held to, so the pause is kept for the address really reached.
HostAddresses ResolveHost(const UrlParts& url);

} // namespace lumio::contacts
