// SplitTokens on any bytes: tokens never reach outside the text, and an unquoted text
// splits exactly at its commas.
#include "common/textops.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const lumio::TokenList tokens = lumio::SplitTokens(text);

    std::size_t total = 0;
    for (const auto& token : tokens) {
        FUZZ_CHECK(token.size() <= text.size());
        total += token.size();
    }
    FUZZ_CHECK(total <= text.size());
    FUZZ_CHECK(tokens.size() <= text.size() + 1);
    if (text.empty())
        FUZZ_CHECK(tokens.empty());

    if (!text.empty() && text.find('"') == std::string_view::npos) {
        std::size_t commas = 0;
        for (char c : text)
            commas += (c == ',');
        FUZZ_CHECK(tokens.size() == commas + 1);
        std::string joined;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (i > 0)
                joined += ',';
            joined += tokens[i];
        }
        FUZZ_CHECK(joined == text);
    }
    return 0;
}
