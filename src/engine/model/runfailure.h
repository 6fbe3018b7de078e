// How a run failed, when it did: each failure the front ends name to the user.
#pragma once

namespace lumio {

// How a run ended, as reported to NotifyDone.
enum class RunFailure {
    None,
    OutputNotCreatable, // the CSV file could not be created; nothing was written
    OutputWriteFailed,  // a write to the CSV file failed; the rows before it are kept
    AreaQueryFailed,    // the reference database could not give the area lines
    OutputInUse,        // another run is writing the same output file; nothing was touched
    ResumeRefused,      // the journal does not fit the file; nothing was touched
    ScratchNotWritable, // the scratch folder cannot take the run's scratch file; no request
    OutputLockFailed,   // the file system refused the lock (not another run); nothing touched
    TownDataMissing,    // the town data the options need cannot be read; no request
};

} // namespace lumio
