// What the window keeps of the current run beside its controls: the pace of its pairs, for
// the estimate of the time left, and how it ended, for the end message and for the contact
// pass that may follow it.
#pragma once

#include <QElapsedTimer>
#include <QString>

namespace lumio {

struct RunPace {
    // Time since the first pair of the run.
    QElapsedTimer clock;
    // Pairs the interrupted run had ended when this run continued it.
    int resumedPairs = 0;
    // Pairs begun, those of the interrupted run included: all but the current one ended.
    int begun = 0;
    // The bar counts this run's pairs (InitProgress has run).
    bool counting = false;
    // The position last sent to the dock; -1: none yet.
    int dockShown = -1;
};

// The window's own part in how its current run ends: a stop or a close the user asked
// for. Without one, the run's RunResult decides its end message.
enum class RunEndRequest {
    None,          // nothing asked: the run ends by itself
    Stop,          // the user stopped the run
    Close,         // the window is to close: the run's end closes it
    CloseStopSent, // ... and the run has been told to stop
};

// What the end message of a run tells (the message box at its end and its details).
struct RunEndMessage {
    // A run that failed outright: the message for the user; empty otherwise.
    QString failure;
    // The account of the run, for the end message's details.
    QString account;
    // The report page the run wrote; empty: none.
    QString reportPage;
    // The run stopped through an outage and can be continued.
    bool outageStopped = false;
    // The run kept its journal (can be continued).
    bool resumable = false;
    // Every pair was walked and nothing stopped the run.
    bool complete = false;
};

} // namespace lumio
