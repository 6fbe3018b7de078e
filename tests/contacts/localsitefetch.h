// The local test site and fetch settings the site fetcher's tests start from: one FakeService
// site, the test switch for local sites on, and a recognisable User-Agent.
#pragma once

#include "engine/contacts/sitefetcher.h"

#include "fakeservice.h"

#include <gtest/gtest.h>

#include <string>

namespace lumio::test {

class LocalSiteFetch : public ::testing::Test {
protected:
    static constexpr const char* kAgent = "lumiomap/9.8.7";

    LocalSiteFetch()
    {
        settings.userAgent = kAgent;
        settings.allowPrivateSites = true;
    }

    contacts::FetchResult Fetch(const std::string& pathAndQuery)
    {
        return contacts::FetchPage(site.Url(pathAndQuery), settings);
    }

    FakeService site;
    contacts::FetchSettings settings;
};

} // namespace lumio::test
