// Tells the two accepted database formats apart by the file's first bytes.
#pragma once

#include <filesystem>

namespace lumio {

enum class RefDbFormat {
    Jet4,     // "Standard Jet DB" with the Jet 4.0 version byte
    OtherJet, // a Jet or ACE file of another version, which is not read
    Sqlite,   // anything else: SQLite reports itself whether it is a database
};

// Throws RefDbError when the file is missing or cannot be read.
RefDbFormat DetectRefDbFormat(const std::filesystem::path& path);

} // namespace lumio
