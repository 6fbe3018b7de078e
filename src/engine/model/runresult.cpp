#include "engine/model/runresult.h"

namespace lumio {

int ResultCode(RunResult result)
{
    switch (result) {
    case RunResult::RowsWritten:
        return 0;
    case RunResult::NothingFound:
        return 1;
    case RunResult::ServiceUnreachable:
        break;
    }
    return 9;
}

} // namespace lumio
