// lumio-mktowndb DATA_DIR OUTPUT: builds the town file from data/towns and the municipality lists.
#include "checksums.h"
#include "town_db_writer.h"
#include "town_rows.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    // Exactly two arguments are needed. Exit code 2 marks wrong usage, and 1 marks a build that
    // failed.
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumio-mktowndb DATA_DIR OUTPUT\n");
        return 2;
    }
    try {
        const std::filesystem::path dataDir = argv[1];
        // The checksums are checked before any row is parsed, so damaged tables stop the build
        // before the output is touched.
        lumio::mktowndb::CheckTownChecksums(dataDir / "towns");
        const auto rows = lumio::mktowndb::LoadTownRows(dataDir);
        lumio::mktowndb::WriteTownDb(rows, argv[2]);
        std::printf("lumio-mktowndb: %zu municipalities, %zu towns, %zu postal codes\n", rows.cities.size(),
                    rows.towns.size(), rows.postal.size());
    } catch (const std::exception& error) {
        // Every failure, from any step, ends here as one line on stderr.
        std::fprintf(stderr, "lumio-mktowndb: %s\n", error.what());
        return 1;
    }
    return 0;
}
