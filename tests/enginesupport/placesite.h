// A made-up map and postal service with any number of places, every reply distinct, for
// whole runs through faults, stops and long runs.
//
// Every body carries traps for a stale read: the home page and the postal replies hold a
// search record, the search replies and postal replies hold a detail name, the detail
// pages hold a postal code, all with the text "STALE". A reply read in place of a later
// one so shows up in the CSV file.
#pragma once

#include "engine/model/harvestjob.h"
#include "fakereply.h"
#include "fakeservice.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumio::test {

struct SiteShape {
    int cities = 2;
    int categories = 1;
    int placesPerSearch = 2;
};

// What the CSV row of one place holds when every request of the place succeeded
// (code page 932).
struct ExpectedPlace {
    std::string gid;
    std::string name;
    std::string postalCode;
    std::string address;
    std::string tel;
    std::string pageUrlPath; // "/place?gid=..." after the web origin
};

class PlaceSite {
public:
    explicit PlaceSite(SiteShape shape);

    // Routes "/", "/proxy/search", "/v3/place/" and "/PostanWs.aspx" of `service` to this
    // site. The site must outlive the service's use of them.
    void Install(FakeService& service);

    // The run's inputs: one area line per city, one category entry per category.
    HarvestJob Job(const std::filesystem::path& output) const;
    std::vector<std::string> AreaLines() const;

    int SearchCount() const { return shape_.cities * shape_.categories; }
    int PlaceCount() const { return SearchCount() * shape_.placesPerSearch; }
    // Place `index` in run order (city by city, category by category, reply order).
    ExpectedPlace Place(int index) const;
    std::vector<ExpectedPlace> Places() const;

    // Good bodies (UTF-8).
    std::string HomePage() const;
    std::string SearchReply(int search) const;
    std::string DetailPage(int place) const;
    std::string PostalReply(int place) const;

    // Replaces the answer to one request; set before the run starts.
    void OverrideHome(FakeReply reply) { homeOverride_ = std::move(reply); }
    void OverrideSearch(int search, FakeReply reply) { searchOverrides_[search] = std::move(reply); }
    void OverrideDetail(int place, FakeReply reply) { detailOverrides_[place] = std::move(reply); }
    void OverridePostal(int place, FakeReply reply) { postalOverrides_[place] = std::move(reply); }
    // The site's reply to a place-page request, for a test's own handler of that route.
    FakeReply DetailReply(const RecordedRequest& request) const { return Detail(request); }
    // Whether the request of `url` (origin, path and query) gets one of the replies set above.
    bool AnswersWithOverride(const std::string& url) const;

private:
    FakeReply Home() const;
    FakeReply Search(const RecordedRequest& request) const;
    FakeReply Detail(const RecordedRequest& request) const;
    FakeReply Postal(const RecordedRequest& request) const;

    SiteShape shape_;
    // The postal service's request target of each place's address, to its place.
    std::map<std::string, int> postalTargets_;
    std::optional<FakeReply> homeOverride_;
    std::map<int, FakeReply> searchOverrides_;
    std::map<int, FakeReply> detailOverrides_;
    std::map<int, FakeReply> postalOverrides_;
};

// Three capital letters for 0 ... 17575; the site's names carry no digits so that the
// postal lookup's part of an address ends right before its block number.
std::string Letters(int value);

// A search reply listing `places` of a site (by their Letters), in that order: what a test
// that serves searches of its own answers.
std::string ReplyOf(const std::vector<int>& places);

} // namespace lumio::test
