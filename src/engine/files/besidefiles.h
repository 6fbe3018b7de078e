// The files a run or a contact pass writes whole beside an output, other than the output
// and its journals: the report page, the three difference files and the contact pass's
// output; and how each begins when this program wrote it, in this version or an earlier one.
#pragma once

#include "engine/model/besidenames.h"
#include "engine/model/harvestjob.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {

// The files a run of `job` replaces or removes beside its output: the report page when it
// writes one, the difference files when it records in a history (a whole run, not a
// part), and the contact pass's output when `contactPassFollows`.
std::vector<BesideFile> FilesBesideHarvest(const HarvestJob& job, bool contactPassFollows);

// The difference files of `output`, in the order 新規, 変更, 未掲載.
std::vector<BesideFile> DifferenceFilesBeside(const std::filesystem::path& output);

// The contact pass's output for the harvest CSV `input`.
BesideFile ContactFileBeside(const std::filesystem::path& input);

// The header line of a difference file (Added, Changed or NotListed) as this version
// writes it: code page 932, CR LF at the end.
std::string DifferenceFileHeader(BesideKind kind);

// The report page's head up to its title, which no page of another program shares.
std::string_view ReportPageHead();

// How many bytes of a file BeginsAsWritten needs to see.
std::size_t BeginningToCompare();

// True when `start` (the first bytes of a file) begins as a file of `kind` that this
// program writes: the CSV files by one of their header lines (the difference files' of
// earlier versions too), the report page by its head up to the title.
bool BeginsAsWritten(BesideKind kind, std::string_view start);

} // namespace lumio
