// The account of a run: one plain value the engine fills as the run goes, shown by the
// window, printed by the runner and written as JSON (its keys are a published interface).
#pragma once

#include "engine/account/contactaccount.h"
#include "engine/account/coverageaccount.h"
#include "engine/account/historyaccount.h"
#include "engine/model/requesttally.h"

#include <optional>
#include <string>
#include <vector>

namespace lumio {

// A character that code page 932 cannot hold, written as "?": where it stands.
struct UnconvertibleSpot {
    int row = 0;        // 1-based data row of the file
    std::string column; // the column's header text (UTF-8)
};

struct RunAccount {
    std::string output;                                // the output file (UTF-8)
    int pairsDone = 0;                                 // pairs ended, counting those of the run this one continues
    int pairsTotal = 0;                                // pairs of the whole walk (of this part of a split run)
    int placesFound = 0;                               // listings in the search replies of this run
    int rowsWritten = 0;                               // rows written by this run
    int rowsInFile = 0;                                // data rows the file holds at the end
    RequestTally requests;                             // requests made by this run, each try counted
    RequestTally unanswered;                           // requests given up without an answer
    long pausedSeconds = 0;                            // time spent paused through outages
    double elapsedSeconds = 0;                         // from the start of this run to its end
    int unconvertible = 0;                             // characters written as "?" in this run's rows
    std::vector<UnconvertibleSpot> unconvertibleSpots; // the first few
    bool pageLayoutWarning = false;                    // place pages answered without a name, many in a row
    int placePagesReused = 0;                          // place pages taken from what this run had already read
    int postalAnswersReused = 0;                       // postal answers taken from earlier in this run
    int postalLocal = 0;                               // postal codes found in the town data, no request
    int duplicatesPassedOver = 0;                      // listings of a place the file already had (one row per place)
    bool resumed = false;                              // this run continued an interrupted one
    bool complete = false;                             // every pair walked, nothing stopped it
    bool resumable = false;                            // a journal is kept and the run can be continued
    bool journalUnavailable = false;                   // the journal could not be written: no continuing
    HistoryAccount history;                            // the place history of the run
    std::string reportPage;                            // the report page written (UTF-8); empty: none
    std::string reportPageProblem;                     // why it could not be written
    CoverageAccount coverage;                          // listings of each pair ended, and the deeper search
    std::optional<ContactAccount> contacts;            // the contact pass after the run, when one ran
};

// How many spots the account keeps.
inline constexpr std::size_t kUnconvertibleSpotsKept = 5;

// Where the first "?" stand, as a spreadsheet numbers the rows (the header is row 1):
// 「（表計算ソフトの 4 行目 店舗名、9 行目 住所 ほか）」; empty when no spot is kept.
std::string UnconvertibleSpotsText(const RunAccount& account);

// The account as lines of Japanese text (UTF-8), ending in a line feed. `resumeHint` is
// how the user continues the run (empty when it cannot be continued).
std::string AccountText(const RunAccount& account, const std::string& resumeHint);

// The account as one JSON object (UTF-8, no line end).
std::string AccountJson(const RunAccount& account);

} // namespace lumio
