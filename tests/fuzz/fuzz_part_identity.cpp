// Any bytes as the identity of a part of a split run: an identity that is accepted is one
// this program writes, byte for byte, and says which part of how many it is.
#include "engine/parts/partidentity.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    lumio::PartIdentity identity;
    try {
        identity = lumio::ParsePartIdentity(text);
    } catch (const lumio::PartIdentityError&) {
        return 0;
    }
    FUZZ_CHECK(identity.number >= 1 && identity.number <= identity.count);
    FUZZ_CHECK(lumio::PartIdentityText(identity) == text);
    return 0;
}
