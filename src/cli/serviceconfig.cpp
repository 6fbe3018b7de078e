#include "serviceconfig.h"

#include "common/profile.h"
#include "common/textops.h"

namespace lumio {

namespace {

std::string OriginOf(const std::string& value)
{
    std::string origin = value.starts_with("http://") || value.starts_with("https://") ? value : "https://" + value;
    while (!origin.empty() && origin.back() == '/')
        origin.pop_back();
    return origin;
}

} // namespace

bool ReadServiceOrigins(const std::filesystem::path& iniFile, ServiceOrigins& origins, std::string& missingKey)
{
    struct Key {
        const char* name;
        std::string* origin;
    };
    const Key keys[] = {
        {"WebHost", &origins.web},
        {"PlaceHost", &origins.place},
        {"LocalSearchHost", &origins.localSearch},
        {"PostalHost", &origins.postal},
    };
    for (const Key& key : keys) {
        const std::string value = TrimText(ReadProfileString(iniFile, "Service", key.name, ""));
        if (value.empty()) {
            missingKey = key.name;
            return false;
        }
        *key.origin = OriginOf(value);
    }
    return true;
}

} // namespace lumio
