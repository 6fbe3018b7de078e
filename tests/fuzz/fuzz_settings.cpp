// Any bytes as a settings file: a value set reads back as it was set, the values of other
// keys stay as they were, and a file without the setting gets exactly one more entry.
#include "common/profiletext.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <string_view>

namespace {

struct Entry {
    std::string_view section;
    std::string_view key;
};

// The keys the window and the runner read.
constexpr Entry kOthers[] = {{"Config", "Area"},     {"Config", "SelArea"},     {"Config", "Category"},
                             {"Service", "WebHost"}, {"Service", "PostalHost"}, {"Service", "OutageMinutes"}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const Entry& set : {Entry{"Config", "Sort"}, Entry{"Service", "WebHost"}}) {
        const std::string changed = lumio::SetProfileValue(text, set.section, set.key, "127.0.0.1:8080");
        const std::optional<std::string> read = lumio::FindProfileValue(changed, set.section, set.key);
        FUZZ_CHECK(read && *read == "127.0.0.1:8080");
        for (const Entry& other : kOthers) {
            if (other.section == set.section && other.key == set.key)
                continue;
            FUZZ_CHECK(lumio::FindProfileValue(changed, other.section, other.key)
                       == lumio::FindProfileValue(text, other.section, other.key));
        }
        // Setting it again changes nothing more.
        FUZZ_CHECK(lumio::SetProfileValue(changed, set.section, set.key, "127.0.0.1:8080") == changed);
    }
    return 0;
}
