#include "townfile.h"

#include "town_db_writer.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace lumio::test {

void WriteTownFile(const std::filesystem::path& file, const std::vector<TownFileCity>& cities)
{
    mktowndb::TownRows rows;
    // The 47 prefectures of the program's own list, as the town file always holds them.
    std::ifstream list(LUMIO_DATA_DIR "/prefectures.tsv");
    std::map<std::string, long long> prefectures;
    std::string line;
    std::getline(list, line); // the header
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string pid;
        std::string name;
        std::getline(fields, pid, '\t');
        std::getline(fields, name, '\t');
        rows.prefectures.push_back({std::stoll(pid), name});
        prefectures[name] = std::stoll(pid);
    }
    long long cid = 1000;
    for (const TownFileCity& city : cities) {
        const auto it = prefectures.find(city.prefecture);
        if (it == prefectures.end())
            throw std::invalid_argument("no prefecture " + city.prefecture);
        ++cid;
        rows.cities.push_back({it->second, cid, city.prefecture, city.city});
        for (const std::string& town : city.towns)
            rows.towns.push_back({cid, town, "35.6", "139.7"});
        for (const auto& [town, postal] : city.postal)
            rows.postal.push_back({cid, town, postal});
    }
    mktowndb::WriteTownDb(rows, file);
}

} // namespace lumio::test
