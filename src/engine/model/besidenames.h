// The names of the files this program keeps beside an output: its journal, the report
// page, the three difference files, the contact pass's output and that pass's journal.
#pragma once

#include <filesystem>
#include <string>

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

// "<output>.journal": the journal of a run writing `output`.
std::filesystem::path JournalPathFor(const std::filesystem::path& output);

// "<folder>/<stem>_レポート.html" beside `output`.
std::filesystem::path ReportPagePathFor(const std::filesystem::path& output);

struct DifferenceFilePaths {
    std::filesystem::path added;
    std::filesystem::path changed;
    std::filesystem::path notListed;
};

// The difference files of `output` ("<folder>/<stem>_新規.csv" …).
DifferenceFilePaths DifferenceFilesOf(const std::filesystem::path& output);

// "<name>_連絡先.csv" beside `inputPath`, where <name> is the input's file name without
// its ".csv" (in any letter case); the bytes of the folder and name are kept as given.
std::string ContactOutputPath(const std::string& inputPath);

// The journal of the contact pass writing `outputPath`.
std::string ContactJournalPath(const std::string& outputPath);

} // namespace lumio
