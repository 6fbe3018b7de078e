#include "common/servicehosts.h"

#include "casename.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

LUMIO_PRINT_CASES_BY_NAME()

using lumio::LoadServiceHosts;
using lumio::MissingServiceKey;
using lumio::ServiceHosts;
using lumio::ServiceOrigin;
using lumio::test::TempDir;
using lumio::test::WriteFileBytes;

struct OriginCase {
    friend void PrintTo(const OriginCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    const char* value;
    const char* origin; // empty: not a valid host
};

class ServiceOriginTest : public ::testing::TestWithParam<OriginCase> {};

TEST_P(ServiceOriginTest, GivesTheOrigin)
{
    EXPECT_EQ(ServiceOrigin(GetParam().value), GetParam().origin);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ServiceOriginTest,
    ::testing::Values(
        OriginCase{"BareHost", "map.example.jp", "https://map.example.jp"},
        OriginCase{"BareHostWithPort", "map.example.jp:8443", "https://map.example.jp:8443"},
        OriginCase{"HttpOrigin", "http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        OriginCase{"HttpsOriginTrailingSlashes", "https://map.example.jp//", "https://map.example.jp"},
        OriginCase{"SchemeAnyCase", "HTTP://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        OriginCase{"Ipv6", "http://[::1]:8080", "http://[::1]:8080"}, OriginCase{"Empty", "", ""},
        OriginCase{"SchemeOnly", "https://", ""}, OriginCase{"BareHostWithPath", "map.example.jp/search", ""},
        OriginCase{"OriginWithPath", "http://127.0.0.1:8080/base", ""}, OriginCase{"Blank", "map example.jp", ""},
        OriginCase{"ControlCharacter", "map.example.jp\t", ""},
        OriginCase{"Credentials", "https://user:pw@map.example.jp", ""}, OriginCase{"Query", "map.example.jp?x=1", ""},
        OriginCase{"PortZero", "map.example.jp:0", ""}, OriginCase{"PortTooLarge", "map.example.jp:65536", ""},
        OriginCase{"PortNotNumber", "map.example.jp:https", ""}, OriginCase{"OtherScheme", "ftp://map.example.jp", ""},
        OriginCase{"NonAscii", "\x92\x6e\x90\x7d.jp", ""}),
    lumio::test::CaseName());

struct MissingCase {
    friend void PrintTo(const MissingCase& row, std::ostream* out) { *out << row.name; }
    const char* name;
    std::string file;
    const char* missing;
};

class MissingServiceKeyTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingServiceKeyTest, NamesTheFirstKeyNotSet)
{
    TempDir dir;
    WriteFileBytes(dir / "lmp.ini", GetParam().file);
    EXPECT_EQ(MissingServiceKey(LoadServiceHosts(dir / "lmp.ini")), GetParam().missing);
}

const std::string kConfig = "[Config]\r\nSort=0\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, MissingServiceKeyTest,
    ::testing::Values(
        MissingCase{"AllSet",
                    kConfig
                        + "[service]\r\nwebhost=map.example.jp\r\nPlaceHost=place.example.jp\r\n"
                          "LocalSearchHost=search.example.jp\r\nPostalHost=http://127.0.0.1:9000\r\n",
                    ""},
        MissingCase{"NoSection", kConfig, "WebHost"},
        MissingCase{"FirstInKeyOrder", "[Service]\r\nPlaceHost=p\r\nLocalSearchHost=s\r\n", "WebHost"},
        MissingCase{"PostalOnly", "[Service]\r\nWebHost=w\r\nPlaceHost=p\r\nLocalSearchHost=s\r\n", "PostalHost"},
        MissingCase{"EmptyValue", "[Service]\r\nWebHost=w\r\nPlaceHost=\r\nLocalSearchHost=s\r\nPostalHost=q\r\n",
                    "PlaceHost"},
        MissingCase{"InvalidCountsAsMissing",
                    "[Service]\r\nWebHost=w\r\nPlaceHost=p\r\nLocalSearchHost=s/x\r\nPostalHost=q\r\n",
                    "LocalSearchHost"}),
    lumio::test::CaseName());

TEST(LoadServiceHosts, KeepsTheValuesAsWritten)
{
    TempDir dir;
    WriteFileBytes(dir / "lmp.ini", "[Service]\r\nWebHost = map.example.jp \r\nPlaceHost=http://127.0.0.1:1234/\r\n"
                                    "LocalSearchHost=bad host\r\n");
    ServiceHosts hosts = LoadServiceHosts(dir / "lmp.ini");
    EXPECT_EQ(hosts.WebHost, "map.example.jp");
    EXPECT_EQ(hosts.PlaceHost, "http://127.0.0.1:1234/");
    EXPECT_EQ(hosts.LocalSearchHost, "");
    EXPECT_EQ(hosts.PostalHost, "");
}

} // namespace
