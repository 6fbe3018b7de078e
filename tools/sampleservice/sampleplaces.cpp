#include "sampleplaces.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lumio::sample {

namespace {

constexpr std::size_t kPlaceColumns = 24;

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    if (!text.empty() && text.back() == separator)
        parts.emplace_back();
    return parts;
}

// The rows of a TSV file after its header line.
std::vector<std::vector<std::string>> ReadRows(const std::filesystem::path& file, std::size_t columns)
{
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::vector<std::vector<std::string>> rows;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (number == 1 || line.empty())
            continue;
        std::vector<std::string> row = Split(line, '\t');
        if (row.size() != columns)
            throw std::runtime_error(file.string() + ":" + std::to_string(number) + ": expected "
                                     + std::to_string(columns) + " columns");
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<std::string> List(const std::string& text)
{
    return text.empty() ? std::vector<std::string>{} : Split(text, ',');
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string FormDecode(const std::string& text)
{
    std::string decoded;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '+') {
            decoded += ' ';
        } else if (text[k] == '%' && k + 2 < text.size() && HexDigit(text[k + 1]) >= 0 && HexDigit(text[k + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(text[k + 1]) * 16 + HexDigit(text[k + 2]));
            k += 2;
        } else {
            decoded += text[k];
        }
    }
    return decoded;
}

} // namespace

SampleData LoadSampleData(const std::filesystem::path& folder)
{
    SampleData data;
    int id = 0;
    for (const auto& r : ReadRows(folder / "places.tsv", kPlaceColumns)) {
        SamplePlace p;
        p.id = ++id;
        p.gid = r[0];
        p.area = r[1];
        p.categories = List(r[2]);
        p.genre = r[3];
        p.subs = List(r[4]);
        p.name = r[5];
        p.address = r[6];
        p.tel = r[7];
        p.station = r[8];
        p.catchCopy = r[9];
        p.description = r[10];
        p.hours = r[11];
        p.holiday = r[12];
        p.lunchBudget = r[13];
        p.dinnerBudget = r[14];
        p.site = r[15];
        p.instagram = r[16];
        p.facebook = r[17];
        p.features = List(r[18]);
        p.star = r[19];
        p.review = r[20];
        p.lat = r[21];
        p.lon = r[22];
        p.payPay = r[23] == "1";
        data.places.push_back(std::move(p));
    }
    for (const auto& r : ReadRows(folder / "postal.tsv", 2))
        data.zipOfTown[r[0]] = r[1];
    return data;
}

std::vector<const SamplePlace*> PlacesFor(const SampleData& data, const std::string& searchText)
{
    std::vector<const SamplePlace*> found;
    const std::size_t blank = searchText.rfind(' ');
    if (blank == std::string::npos)
        return found;
    const std::string area = searchText.substr(0, blank);
    const std::string category = searchText.substr(blank + 1);
    for (const SamplePlace& place : data.places) {
        if (place.area != area)
            continue;
        for (const std::string& listed : place.categories) {
            if (listed == category) {
                found.push_back(&place);
                break;
            }
        }
    }
    return found;
}

const SamplePlace* PlaceOf(const SampleData& data, const std::string& gid)
{
    for (const SamplePlace& place : data.places) {
        if (place.gid == gid)
            return &place;
    }
    return nullptr;
}

std::string QueryValue(const std::string& query, const std::string& key)
{
    for (const std::string& pair : Split(query, '&')) {
        if (pair.starts_with(key + "="))
            return FormDecode(pair.substr(key.size() + 1));
    }
    return {};
}

} // namespace lumio::sample
