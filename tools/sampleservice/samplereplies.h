// The bodies the sample service answers with, in the shapes the map service uses: the
// home page with its application id, the search reply (JSON), the place page with its
// data in a script, and the postal-code reply (XML). All UTF-8.
#pragma once

#include "sampleplaces.h"

#include <string>
#include <vector>

namespace lumio::sample {

std::string HomePage();
std::string SearchReply(const std::vector<const SamplePlace*>& places);
std::string PlaceDetailPage(const SamplePlace& place);
// The reply for a town without a known code has no ZipCode element.
std::string PostalReply(const std::string& town, const std::string& zip);
// What a user who opens the page URL of a CSV row sees.
std::string PlacePage(const SamplePlace& place);

} // namespace lumio::sample
