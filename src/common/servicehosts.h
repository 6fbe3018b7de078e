// The hosts of the network services, from section [Service] of the settings file.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lumio {

inline constexpr std::string_view kServiceSection = "Service";

struct ServiceHosts {
    std::string WebHost;         // home page, place search, place page URL
    std::string PlaceHost;       // place-detail data
    std::string LocalSearchHost; // named in the Referer header
    std::string PostalHost;      // postal-code service
    // How long a run pauses through one outage of the service before it stops to be
    // continued later (OutageMinutes; 0: no pausing).
    int OutageMinutes = 30;
    // AllowPrivateSites=1: the contact pass may visit sites on private addresses and any
    // port. For tests against local sites only; never set it for real use.
    bool AllowPrivateSites = false;
    // TestCAFile=<path>: a CA certificate file the contact pass trusts instead of the
    // system's. Read only together with AllowPrivateSites=1 (local test sites with a test CA).
    std::string TestCAFile = {};
};

// Reads the four keys and OutageMinutes (a negative or missing value gives 30). A value that is not a valid host (see
// ServiceOrigin) is taken as not set, so the program names it as missing instead of sending requests to it.
ServiceHosts LoadServiceHosts(const std::filesystem::path& settingsFile);

// The origin a host value stands for: a bare host, optionally with ":port", gives
// "https://" + value; a value starting with "http://" or "https://" is the whole origin
// (trailing "/" removed). Empty when the value is not a valid host: blanks, control
// characters, non-ASCII bytes, a path, a query, user credentials or a bad port.
std::string ServiceOrigin(std::string_view hostValue);

// The first key (in the order WebHost, PlaceHost, LocalSearchHost, PostalHost) that is
// not set; empty when all four are.
std::string MissingServiceKey(const ServiceHosts& hosts);

} // namespace lumio
