/*
 * Gathers what a report needs from a run: the account, the categories and cities of its pairs with
 * any known city centres, and one plotted place for each well-formed row of the output CSV. Each
 * row is tied back to the pair that produced it through the cumulative row counts in pairRows.
 * Each place is marked new or changed from the difference marks. Places that are no longer listed
 * are appended at the end with no category.
 */
#include "engine/report/reportdata.h"

#include "common/codepage.h"
#include "common/textops.h"
#include "engine/model/placerow.h"
#include "engine/output/csvreader.h"
#include "engine/output/formulaguard.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

namespace lumio {
namespace {

std::optional<double> Number(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The text must be a whole finite number. For example, "35.6" gives 35.6, while "35.6x", "nan"
    // and "inf" give no value.
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "id,city text,lat,lng": the city's centre by its text.
std::map<std::string, std::pair<double, double>> CityCentres(const std::vector<std::string>& areaLines)
{
    std::map<std::string, std::pair<double, double>> centres;
    for (const std::string& line : areaLines) {
        const std::vector<std::string> fields = AreaLineFields(line);
        // Lines with a different number of fields are skipped, and a centre needs both coordinates
        // to parse. When a city text repeats, the first line wins, because emplace keeps an
        // existing key.
        if (fields.size() != 4)
            continue;
        const std::optional<double> latitude = Number(TrimText(fields[2]));
        const std::optional<double> longitude = Number(TrimText(fields[3]));
        if (latitude && longitude)
            centres.emplace(fields[1], std::make_pair(*latitude, *longitude));
    }
    return centres;
}

// The index of `text` in `list`, added at the end when it is not there.
int IndexIn(std::vector<std::string>& list, const std::string& text)
{
    // This is a linear search, so indexes follow the order in which each text first appears.
    const auto found = std::find(list.begin(), list.end(), text);
    if (found != list.end())
        return static_cast<int>(found - list.begin());
    list.push_back(text);
    return static_cast<int>(list.size()) - 1;
}

// A cell as a spreadsheet shows it: without the formula guard's apostrophe.
std::string Shown(const std::string& cp932)
{
    std::string_view value = cp932;
    // The apostrophe is removed only when the rest is text the formula guard would prefix, so a
    // value that begins with its own apostrophe keeps it. The result is then converted from CP932
    // to UTF-8.
    if (value.size() > 1 && value.front() == '\'' && NeedsFormulaGuard(value.substr(1)))
        value.remove_prefix(1);
    return ToUTF8(value);
}

ReportPlace PlaceOf(const PlaceRow& row, int category, PlaceMark mark)
{
    // A coordinate that does not parse becomes 0.
    ReportPlace place(Number(row[kColLatitude]).value_or(0), Number(row[kColLongitude]).value_or(0), category);
    place.name = Shown(row[kColName]);
    place.address = Shown(row[kColAddress]);
    place.ownCategory = Shown(row[kColCategory1]);
    place.mark = mark;
    return place;
}

PlaceMark MarkOf(const DifferenceMarks& marks, const std::string& pageUrl)
{
    if (pageUrl.empty())
        return PlaceMark::None;
    // A URL found in both sets counts as new, because `added` is checked first.
    if (marks.added.contains(pageUrl))
        return PlaceMark::New;
    return marks.changed.contains(pageUrl) ? PlaceMark::Changed : PlaceMark::None;
}

} // namespace

ReportInput CollectReportInput(const RunAccount& account, const std::vector<HarvestPair>& pairs,
                               const std::vector<std::string>& areaLines, const std::filesystem::path& output,
                               const std::vector<PairRows>& pairRows, std::optional<std::size_t> unfinishedPair,
                               const DifferenceMarks& marks)
{
    ReportInput input;
    input.account = account;
    input.outputName = output.filename().string();
    const auto centres = CityCentres(areaLines);
    std::vector<std::string> cityNames;
    std::vector<int> categoryOfPair;
    for (const HarvestPair& pair : pairs) {
        // Categories are indexed by trimmed text, so pairs that differ only in surrounding blanks
        // share one category.
        categoryOfPair.push_back(IndexIn(input.categories, TrimText(pair.categoryText)));
        const std::size_t citiesBefore = cityNames.size();
        IndexIn(cityNames, TrimText(pair.cityText));
        // A city entry is added only when IndexIn appended its name. Each city therefore appears
        // once in input.cities, in the order it was first met.
        if (cityNames.size() > citiesBefore) {
            ReportCity entry{cityNames.back(), std::nullopt, std::nullopt};
            if (const auto centre = centres.find(pair.cityText); centre != centres.end()) {
                entry.latitude = centre->second.first;
                entry.longitude = centre->second.second;
            }
            input.cities.push_back(std::move(entry));
        }
    }
    std::ifstream in(output, std::ios::binary);
    CsvReader reader(in);
    CsvRecord record;
    try {
        reader.Next(record); // the header
        std::size_t end = 0;
        for (int row = 0; reader.Next(record); ++row) {
            // rowsAtEnd is the number of rows written when that pair ended. For example, with
            // pairs ending at 3 and 5 rows, rows 0–2 belong to the first pair, rows 3–4 to the
            // second, and later rows to unfinishedPair. This relies on rowsAtEnd never decreasing.
            while (end < pairRows.size() && row >= pairRows[end].rowsAtEnd)
                ++end;
            const std::optional<std::size_t> pair =
                end < pairRows.size() ? std::optional(pairRows[end].pair) : unfinishedPair;
            // A row with a different column count is skipped but still advances `row`, so the rows
            // after it stay tied to their pair.
            if (record.fields.size() != kPlaceColumnCount)
                continue;
            PlaceRow values;
            std::move(record.fields.begin(), record.fields.end(), values.begin());
            // A place with no pair, or with a pair index beyond the pairs given, gets category -1.
            const int category = pair && *pair < categoryOfPair.size() ? categoryOfPair[*pair] : -1;
            input.places.push_back(PlaceOf(values, category, MarkOf(marks, values[kColPageUrl])));
        }
    } catch (const CsvFormatError&) {
        // A file the program did not write as it is: its later rows are not plotted.
    }
    for (const PlaceRow& row : marks.notListed)
        input.places.push_back(PlaceOf(row, -1, PlaceMark::NotListed));
    return input;
}

} // namespace lumio
