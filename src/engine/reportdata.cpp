#include "reportdata.h"

#include "common/codepage.h"
#include "common/textops.h"
#include "csvreader.h"
#include "placerow.h"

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
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// "id,city text,lat,lng": the city's centre by its text.
std::map<std::string, std::pair<double, double>> CityCentres(const std::vector<std::string>& areaLines)
{
    std::map<std::string, std::pair<double, double>> centres;
    for (const std::string& line : areaLines) {
        std::vector<std::string> fields;
        SplitText(line, ",", fields);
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
    const auto found = std::find(list.begin(), list.end(), text);
    if (found != list.end())
        return static_cast<int>(found - list.begin());
    list.push_back(text);
    return static_cast<int>(list.size()) - 1;
}

} // namespace

ReportInput CollectReportInput(const RunAccount& account, const std::vector<HarvestPair>& pairs,
                               const std::vector<std::string>& areaLines, const std::filesystem::path& output,
                               const std::vector<PairRows>& pairRows, std::optional<std::size_t> unfinishedPair)
{
    ReportInput input;
    input.account = account;
    input.outputName = output.filename().string();
    const auto centres = CityCentres(areaLines);
    std::vector<std::string> cityNames;
    std::vector<int> categoryOfPair;
    for (const HarvestPair& pair : pairs) {
        categoryOfPair.push_back(IndexIn(input.categories, ToUTF8(TrimText(pair.categoryText))));
        const std::size_t citiesBefore = cityNames.size();
        IndexIn(cityNames, ToUTF8(TrimText(pair.cityText)));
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
            while (end < pairRows.size() && row >= pairRows[end].rowsAtEnd)
                ++end;
            const std::optional<std::size_t> pair =
                end < pairRows.size() ? std::optional(pairRows[end].pair) : unfinishedPair;
            if (record.fields.size() != kPlaceColumnCount)
                continue;
            const std::optional<double> latitude = Number(record.fields[kColLatitude]);
            const std::optional<double> longitude = Number(record.fields[kColLongitude]);
            ReportPlace place;
            place.latitude = latitude.value_or(0);
            place.longitude = longitude.value_or(0);
            place.category = pair && *pair < categoryOfPair.size() ? categoryOfPair[*pair] : -1;
            input.places.push_back(place);
        }
    } catch (const CsvFormatError&) {
        // A file the program did not write as it is: its later rows are not plotted.
    }
    return input;
}

} // namespace lumio
