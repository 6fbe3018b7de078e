// The files a run or a contact pass writes whole beside an output, other than the output
// and its journals: the report page, the three difference files and the contact pass's
// output; and how each begins when this program wrote it, in this version or an earlier one.
#pragma once

#include "harvestjob.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

enum class BesideKind {
    Added,      // <name>_新規.csv
    Changed,    // <name>_変更.csv
    NotListed,  // <name>_未掲載.csv
    ReportPage, // <name>_レポート.html
    Contacts,   // <name>_連絡先.csv
};

struct BesideFile {
    std::filesystem::path path;
    BesideKind kind = BesideKind::Added;
};

// The files a run of `job` replaces or removes beside its output: the report page when it
// writes one, the difference files when it records in a history (a whole run, not a
// part), and the contact pass's output when `contactPassFollows`.
std::vector<BesideFile> FilesBesideHarvest(const HarvestJob& job, bool contactPassFollows);

// The difference files of `output`, in the order 新規, 変更, 未掲載.
std::vector<BesideFile> DifferenceFilesBeside(const std::filesystem::path& output);

// The contact pass's output for the harvest CSV `input`.
BesideFile ContactFileBeside(const std::filesystem::path& input);

// How many bytes of a file BeginsAsWritten needs to see.
std::size_t BeginningToCompare();

// True when `start` (the first bytes of a file) begins as a file of `kind` that this
// program writes: the CSV files by one of their header lines (the difference files' of
// earlier versions too), the report page by its head up to the title.
bool BeginsAsWritten(BesideKind kind, std::string_view start);

} // namespace lumio
