#include "serviceconfig.h"

#include "common/servicehosts.h"

namespace lumio {

bool ReadServiceOrigins(const std::filesystem::path& iniFile, ServiceOrigins& origins, std::string& missingKey)
{
    const ServiceHosts hosts = LoadServiceHosts(iniFile);
    missingKey = MissingServiceKey(hosts);
    if (!missingKey.empty())
        return false;
    origins.web = ServiceOrigin(hosts.WebHost);
    origins.place = ServiceOrigin(hosts.PlaceHost);
    origins.localSearch = ServiceOrigin(hosts.LocalSearchHost);
    origins.postal = ServiceOrigin(hosts.PostalHost);
    return true;
}

} // namespace lumio
