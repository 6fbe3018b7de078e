// The robots.txt reader on any bytes: the chosen rules are rooted and normalised, read back
// equal from their own text (for any product token, as that text names only "*"), the path
// check ends on every rule set, and /robots.txt stays allowed.
#include "engine/contacts/robotsrules.h"
#include "fuzzcheck.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

using lumio::contacts::NormaliseRobotsPath;
using lumio::contacts::ParseRobots;
using lumio::contacts::RobotsRule;
using lumio::contacts::RobotsRules;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const RobotsRules rules = ParseRobots(bytes);

    for (const RobotsRule& rule : rules.Rules()) {
        FUZZ_CHECK(!rule.pattern.empty());
        FUZZ_CHECK(rule.pattern.front() == '/' || rule.pattern.front() == '*');
        FUZZ_CHECK(NormaliseRobotsPath(rule.pattern) == rule.pattern);
        FUZZ_CHECK(rule.pattern.find("**") == std::string::npos);
    }
    if (const auto delay = rules.CrawlDelaySeconds())
        FUZZ_CHECK(std::isfinite(*delay) && *delay >= 0);

    const std::string text = rules.Format();
    if (text.size() <= lumio::contacts::kRobotsMaxBytes) {
        FUZZ_CHECK(ParseRobots(text) == rules);
        FUZZ_CHECK(ParseRobots(text, "otherbot") == rules);
    }

    // The input's last line as a path: any bytes must be checked without trouble.
    const std::string_view path = bytes.substr(bytes.find_last_of('\n') + 1);
    const bool allowed = rules.Allows(path);
    FUZZ_CHECK(allowed == rules.Allows(NormaliseRobotsPath(path)));
    FUZZ_CHECK(rules.Allows("/robots.txt"));
    FUZZ_CHECK(RobotsRules::AllowAll().Allows(path));
    return 0;
}
