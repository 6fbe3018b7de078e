// Sites over HTTPS, as nearly every shop's is: a local TLS front with certificates made for
// the test, and a test CA only these fetches trust.
#include "engine/contacts/sitefetcher.h"

#include "casename.h"
#include "fakeservice.h"
#include "tempdir.h"
#include "tlsfront.h"

#include <gtest/gtest.h>

#include <string>

namespace {

LUMIO_PRINT_CASES_BY_NAME()

using lumio::contacts::FetchPage;
using lumio::contacts::FetchResult;
using lumio::contacts::FetchSettings;
using lumio::test::FakeReply;
using lumio::test::FakeService;
using lumio::test::ServerCertificate;
using lumio::test::TestCertificates;
using lumio::test::TlsFront;
using Outcome = FetchResult::Outcome;

constexpr char kPage[] = "<html><body><p>info@secure-shop.jp</p></body></html>";

// The fixture is a plain FakeService serving kPage at '/', reached through a TlsFront that each
// test builds with the certificate under test; settings trust the test CA and allow local
// addresses.
class SiteFetchTlsTest : public ::testing::Test {
protected:
    SiteFetchTlsTest()
    {
        site.Serve("/", FakeReply::Html(200, kPage));
        settings.userAgent = "lumiomap/9.8.7";
        // This lets the fetch reach the local front, whose address the peer rule would otherwise
        // refuse.
        settings.allowPrivateSites = true;
        settings.caFile = certificates.CaFile().string();
    }

    // dir is declared before certificates because members are built in declaration order and
    // certificates uses dir's path.
    lumio::test::TempDir dir;
    TestCertificates certificates{dir.Path()};
    FakeService site;
    FetchSettings settings;
};

TEST_F(SiteFetchTlsTest, AGoodCertificateIsReadAsOverHttp)
{
    TlsFront front(site.Port(), certificates.Server(ServerCertificate::Good));
    const FetchResult result = FetchPage(front.Url("/"), settings);
    ASSERT_EQ(result.outcome, Outcome::Answered) << result.reason;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, kPage);
    EXPECT_EQ(result.finalUrl, front.Url("/"));
    // The service behind the front counts one request, so the fetch passed through the front to it
    // exactly once.
    EXPECT_EQ(site.RequestCount(), 1u);
}

struct BadCertificateCase {
    const char* name;
    ServerCertificate kind;
};

// Each row serves a certificate that fails verification in a different way.
class BadCertificateTest : public SiteFetchTlsTest, public ::testing::WithParamInterface<BadCertificateCase> {};

TEST_P(BadCertificateTest, IsACertificateErrorAndNothingIsRead)
{
    TlsFront front(site.Port(), certificates.Server(GetParam().kind));
    const FetchResult result = FetchPage(front.Url("/"), settings);
    EXPECT_EQ(result.outcome, Outcome::CertificateError) << result.reason;
    EXPECT_TRUE(result.body.empty());
    EXPECT_EQ(site.RequestCount(), 0u); // the request never went past the handshake
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadCertificateTest,
                         ::testing::Values(BadCertificateCase{"ForAnotherName", ServerCertificate::OtherName},
                                           BadCertificateCase{"Expired", ServerCertificate::Expired},
                                           BadCertificateCase{"SelfSigned", ServerCertificate::SelfSigned}));

TEST_F(SiteFetchTlsTest, WithoutTheTestCaTheTestCertificateIsNotTrusted)
{
    TlsFront front(site.Port(), certificates.Server(ServerCertificate::Good));
    // A copy of the fixture's settings with caFile cleared, so the test CA is not added and even
    // the Good certificate must fail.
    FetchSettings system = settings;
    system.caFile.clear();
    EXPECT_EQ(FetchPage(front.Url("/"), system).outcome, Outcome::CertificateError);
    EXPECT_EQ(site.RequestCount(), 0u);
}

} // namespace
