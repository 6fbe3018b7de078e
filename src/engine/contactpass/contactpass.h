// The contact pass: after a harvest, over its CSV, each shop's own site visited politely
// and one row per shop written to "<name>_連絡先.csv" beside the input — whole, at the end,
// by the atomic replace. A journal beside the output lets a killed pass continue with the
// sites left; the harvest's file, pacing and journal are never touched.
#pragma once

#include "common/servicehosts.h"
#include "engine/account/contactaccount.h"
#include "engine/contacts/sitefetcher.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>

namespace lumio {

struct ContactPassJob {
    std::string input;                 // the harvest CSV
    std::filesystem::path historyFile; // the place history; empty: none read or recorded
    int maxAgeDays = 30;               // contacts of the history younger than this are taken up
    contacts::FetchSettings fetch;     // the user agent and [Service] AllowPrivateSites
    std::string today;                 // "yyyymmdd"
    std::size_t originsAtOnce = 8;     // requests at a time (never two to one origin)
};

enum class ContactPassResult {
    Written,       // the output is written (also when no shop had a site)
    Stopped,       // the stop request ended it; the journal is kept
    InputRefused,  // the input or the journal cannot be taken; nothing written
    OutputProblem, // the output's folder or lock; nothing written
    NoAnswer,      // sites were tried and none answered at all; the journal is kept
};

struct ContactPassOutcome {
    ContactPassResult result = ContactPassResult::Written;
    std::string message; // why, when not written (Japanese, UTF-8)
    ContactAccount account;
};

// What the pass shows as it goes (called from its worker threads, one call at a time).
class ContactProgress {
public:
    virtual ~ContactProgress() = default;
    // The shops of the input, and how many the journal or the history had already.
    virtual void Begin(int shops, int done) = 0;
    // A shop is done (UTF-8 name); `done` of `shops`.
    virtual void ShopDone(int done, int shops, const std::string& name) = 0;
};

// "lumiomap/<version>": the User-Agent of every request of the pass.
std::string ContactUserAgent();

// The pass over `input` as both front ends start it: the program's user agent, today's
// date, [Service] AllowPrivateSites from `hosts`, the history (empty: none).
ContactPassJob MakeContactPassJob(const std::string& input, const ServiceHosts& hosts,
                                  const std::filesystem::path& historyFile, int maxAgeDays);

ContactPassOutcome RunContactPass(const ContactPassJob& job, ContactProgress& progress, const std::atomic<bool>& stop);

} // namespace lumio
