// lumio-mkrefdb DATA_DIR OUTPUT: builds the reference database from the text sources.
#include "reference_db_writer.h"
#include "reference_rows.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    // Anything but exactly two arguments exits with 2, keeping usage errors apart from load or
    // write failures, which exit with 1.
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumio-mkrefdb DATA_DIR OUTPUT\n");
        return 2;
    }
    try {
        // Every source row is read and checked before any database file is written, so a bad
        // source never reaches the writer.
        const auto rows = lumio::mkrefdb::LoadReferenceRows(argv[1]);
        lumio::mkrefdb::WriteReferenceDb(rows, argv[2]);
        std::printf("lumio-mkrefdb: %zu prefectures, %zu cities, %zu middle and %zu small "
                    "categories\n",
                    rows.prefectures.size(), rows.cities.size(), rows.middles.size(), rows.smalls.size());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "lumio-mkrefdb: %s\n", error.what());
        return 1;
    }
    return 0;
}
