// The CSV row writer on any field values: the file it writes always reads back, through a
// strict reader of the format, as the header and the very values written (with the
// formula guard's apostrophe before those that need it), and no cell read back starts a
// formula.
#include "csvcheck.h"
#include "engine/output/csvwriter.h"
#include "engine/output/formulaguard.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Fields are cut from the input at 0x1F bytes; the values themselves may hold any
    // other byte (the engine's values never hold CR or LF, but quotes and commas, yes).
    lumio::PlaceRow row{};
    std::size_t column = 0;
    for (std::size_t i = 0; i < size && column < row.size(); ++i) {
        const char byte = static_cast<char>(data[i]);
        if (byte == '\x1F')
            ++column;
        else if (byte != '\r' && byte != '\n')
            row[column] += byte;
    }

    std::ostringstream out;
    lumio::CsvWriter writer(out);
    FUZZ_CHECK(writer.WriteHeader());
    FUZZ_CHECK(writer.WriteRow(row));
    FUZZ_CHECK(writer.WriteRow(row));

    lumio::test::CsvFile file;
    const std::string fault = lumio::test::CheckCsvFile(out.str(), file);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        std::abort();
    }
    FUZZ_CHECK(file.rows.size() == 2);
    for (const auto& record : file.rows) {
        FUZZ_CHECK(record.size() == row.size());
        for (std::size_t k = 0; k < row.size(); ++k) {
            FUZZ_CHECK(record[k] == lumio::GuardedCellValue(row[k]));
            FUZZ_CHECK(!lumio::NeedsFormulaGuard(record[k]));
        }
    }
    return 0;
}
