// The table of shop sites one whole contact pass visits in its test: what each site serves
// and what the row of its listing and the site's requests should be.
#pragma once

#include "fakereply.h"

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace lumio::test {

// A site of the table: what it serves, and what the row of its listing says ("{site}" in
// `form` stands for the site's origin).
struct SiteCase {
    const char* name;
    std::map<std::string, FakeReply> pages; // by path; any other path gets 404
    std::string form, emails, sns, refusal, state;
    std::vector<std::string> requested;    // the paths the pass asked for, in order
    std::chrono::milliseconds pause{1000}; // the least time between two of them
};

// Every site of the table, each to be served on its own origin.
std::vector<SiteCase> ContactSiteTable();

} // namespace lumio::test
