// What the site fetcher asks before each request of a fetch (the first and every redirect):
// may it go, and it waits here for its host's turn.
#pragma once

#include "engine/contacts/origingate.h"

#include <optional>
#include <string>

namespace lumio::contacts {

struct HopTicket {
    enum class Verdict {
        Go,               // send it now, holding `pass`
        RobotsDenied,     // the robots.txt of its origin refuses it
        NotAllowed,       // its robots.txt led somewhere the rules refuse
        NoAnswer,         // its robots.txt or its name gave no answer
        CertificateError, // its robots.txt came with a certificate that failed the check
        Cancelled,
    };
    Verdict verdict = Verdict::Go;
    std::optional<OriginGate::Pass> pass; // held while the request runs
    std::string pinned;                   // "host:port:address,…" to connect to; "" none
    std::string reason;                   // UTF-8 words for the log when not Go
};

class HopAdmission {
public:
    virtual ~HopAdmission() = default;
    // `url` is checked by the URL rule already. Blocks until the request may go.
    virtual HopTicket Admit(const std::string& url) = 0;
};

} // namespace lumio::contacts
