// The inputs of one harvest run, handed to the worker as one value when the run starts.
// The window keeps its controls disabled for the whole run, so this copy is what it shows.
//
// Every text of the job is UTF-8, as the front ends show it: the area names, the category
// node texts and the area lines. The engine turns them into code page 932 only where bytes
// go to a file that holds them so (the journal) or into a key kept on disk (see jobkeys.h).
#pragma once

#include "engine/model/pairrecord.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumio {

// One ticked entry of the area list.
struct AreaEntry {
    int position = 0; // 0-based position in the list
    std::string text; // the entry's text, UTF-8
};

// The area selection as the window shows it.
struct AreaSelection {
    // Selected index of the prefecture combo: 0 or below lists the 47 prefectures,
    // 1 ... 47 lists the cities of that prefecture.
    int prefectureIndex = 0;
    // Text of the combo's selected item (UTF-8); used in city mode only.
    std::string prefectureName;
    // The ticked entries of the area list, in list order.
    std::vector<AreaEntry> ticked;
};

// Where a run continues an interrupted one (from its journal).
struct ResumePoint {
    std::vector<std::string> areaLines;  // as the interrupted run loaded them (UTF-8)
    std::vector<JournalPairRecord> done; // the pairs that had ended, in order
    // The town searches of the pair that was being split when the run stopped, in order.
    std::vector<JournalTownRecord> openPair;
};

struct HarvestJob {
    // The CSV file the run writes.
    std::filesystem::path outputPath;
    // Node indexes of the ticked small categories, each followed by ",".
    std::string categoryIndexList;
    // Category tree node texts by node index, UTF-8, each with its leading blank.
    std::vector<std::string> nodeTexts;
    // Only places that accept PayPay (the window's 「PayPay可のみ」).
    bool payPayOnly = false;
    // Output order: index in the window's order list (0 … 3); any other value sends the
    // service's default order.
    int sortIndex = 0;
    AreaSelection area;
    // The area lines of `area` ("AreaID CityID,city text,latitude,longitude", UTF-8): the
    // front end builds them before the worker starts, on the thread that owns its reference
    // database (see PutAreaLines in arealist.h). A continued run walks resume->areaLines.
    std::vector<std::string> areaLines;
    // Why the front end could not build the area lines (UTF-8, for the user): the run then
    // fails with RunFailure::AreaQueryFailed before any request. Empty when they were built.
    std::string areaQueryFailure;
    // One row per place (Option2): a listing whose place already has a row is passed over.
    bool uniqueRows = false;
    // New places only (Option3): a listing whose place an earlier run of the history
    // holds is passed over.
    bool newOnly = false;
    // Deeper search (Option4): a pair whose reply reached the cap is searched again in each
    // of the other orders.
    bool deepSearch = false;
    // Town by town (Option5): a pair still at the cap is searched again for each town of its
    // city, and a town at the cap for each of its blocks.
    bool townSearch = false;
    // Postal codes from the town data (Option6) where it holds exactly one answer.
    bool postalLocal = false;
    // The town data both need (read only).
    std::filesystem::path townsFile;
    // The place history the run reads and records in; empty: none (History off).
    std::filesystem::path historyFile;
    // The report page beside the output at the end of the run (the runner can turn it off).
    bool reportPage = true;
    // Part `shardNumber` of `shardCount` contiguous parts of the pair list (1 of 1: all).
    int shardNumber = 1;
    int shardCount = 1;
    // Set when the run continues the interrupted run of outputPath.
    std::optional<ResumePoint> resume;
};

} // namespace lumio
