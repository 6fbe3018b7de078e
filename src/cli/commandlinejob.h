// The selection given on the command line, turned into the job the window would start
// with the same prefectures or cities and categories ticked.
#pragma once

#include "cli/runneroptions.h"
#include "engine/model/harvestjob.h"
#include "refdb/refdb.h"

#include <filesystem>

namespace lumio {

// The job of --prefectures or --cities, --categories, --sort and --paypay for
// `outputFile`: areas in list order and categories in tree order, whatever order the
// command line gave them. Throws RunnerConfigError naming an unknown name and the
// closest existing ones, RefDbError on a database failure.
HarvestJob CommandLineJob(const RunnerOptions& options, RefDatabase& database, const std::filesystem::path& outputFile);

// The area combo index (1 … 47) of the prefecture named `name` (UTF-8). Throws
// RunnerConfigError naming the closest existing names.
int PrefectureAreaIndex(const std::string& name, RefDatabase& database);

// What every source of the job takes from the command line: the part of the pair list
// (--shard), --sort and --paypay where they were given, and the option flags over the
// job's options (ApplyOptionFlags).
void ApplyRunOptions(const RunnerOptions& options, HarvestJob& job);

} // namespace lumio
