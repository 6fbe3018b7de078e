// One shop's site visited politely: the home page and at most one contact page, every
// request (and every redirect) obeying its origin's robots.txt and waiting for its host;
// what the pages say about contacting the shop.
#pragma once

#include "engine/contactpass/contacthomepage.h"
#include "engine/contacts/origingate.h"
#include "engine/contacts/pagecontent.h"
#include "engine/contacts/politefetcher.h"
#include "engine/contacts/sitefetcher.h"
#include "engine/output/contactoutput.h"

#include <atomic>
#include <string>
#include <vector>

namespace lumio {

// What a visit found: the row's contact fields and state (name and URLs stay empty).
struct SiteVisit {
    ContactRow found;
    bool answered = false;  // a server of the site answered at least one request
    bool cancelled = false; // the pass was stopped before the visit ended: nothing to keep
    bool visited = false;   // the home page was asked for
};

class SiteVisitor {
public:
    SiteVisitor(contacts::FetchSettings settings, contacts::OriginGate& gate, const std::atomic<bool>& cancel);

    // Visits the site of `homePage` (safe to call from several threads at once).
    SiteVisit Visit(const std::string& homePage);

private:
    // Reads the contact page, if a candidate of the home page may be fetched; false when
    // the pass was stopped meanwhile.
    bool ReadContactPage(const contacts::PageContent& home, std::vector<contacts::PageContent>& pages);

    contacts::PoliteFetcher fetcher_;
};

} // namespace lumio
