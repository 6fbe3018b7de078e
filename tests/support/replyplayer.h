// Writes a programmed reply, faults included, onto a connection.
#pragma once

#include "fakereply.h"
#include "httpconnection.h"
#include "recordedrequest.h"

namespace lumio::test {

// Sends `reply` as the answer to `request`. Returns whether the connection can carry
// another request.
bool PlayReply(HttpConnection& connection, const RecordedRequest& request, const FakeReply& reply);

} // namespace lumio::test
