// Shop sites over HTTPS in a whole contact pass: a good certificate is read as over HTTP; a
// certificate for another name, an expired or a self-signed one gives 証明書エラー and
// nothing of the site. The test CA is trusted only through [Service] TestCAFile, and only
// together with AllowPrivateSites=1.
#include "common/servicehosts.h"
#include "contactsites.h"
#include "engine/contactpass/contactpass.h"
#include "tlsfront.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lumio {
namespace {

using test::FakeService;
using test::ServerCertificate;
using test::TlsFront;
using enum test::ContactColumn;

// Runs whole contact passes against shop sites reached only through TLS fronts, and checks how the
// harvest settings pass the test CA to a contact job. Each FakeService serves a shop site over
// plain HTTP, and a TlsFront on its own port presents one kind of server certificate and forwards
// to it. The job is given the test CA file directly, so only the Good certificate passes the
// check. The pass reads that site as it would over HTTP, while every other site gets a 証明書エラー row
// with empty columns and no request reaching its service. The last test loads lmp.ini through
// LoadServiceHosts and builds a job with MakeContactPassJob, checking that TestCAFile survives
// only when AllowPrivateSites=1.
TEST(ContactPassHttps, ACertificateThatFailsTheCheckIsACertificateErrorWithNothingRead)
{
    test::ContactPassFolder folder;
    // The certificates are written under the folder's directory, so they last as long as the
    // folder.
    test::TestCertificates certificates(folder.dir.Path());
    // The row checks below pair rows[k] with kinds[k], so Good must stay first and the order here
    // is the listing order.
    const std::vector<std::pair<std::string, ServerCertificate>> kinds = {
        {"Good", ServerCertificate::Good},
        {"OtherName", ServerCertificate::OtherName},
        {"Expired", ServerCertificate::Expired},
        {"SelfSigned", ServerCertificate::SelfSigned},
    };
    // Services and fronts are held until the test ends, because requests are counted on them after
    // the pass has run.
    std::vector<std::unique_ptr<FakeService>> sites;
    std::vector<std::unique_ptr<TlsFront>> fronts;
    std::vector<test::ListedShop> shops;
    for (const auto& [name, kind] : kinds) {
        sites.push_back(std::make_unique<FakeService>());
        test::ServeShopSite(*sites.back(), "info@site" + std::to_string(sites.size()) + ".jp");
        fronts.push_back(std::make_unique<TlsFront>(sites.back()->Port(), certificates.Server(kind)));
        // The listing points at the front's URL, so the pass can reach the site only through TLS.
        shops.push_back({name, fronts.back()->Url("/"), "G-" + name});
    }
    test::WriteHarvestCsv(folder.Input(), shops);
    ContactPassJob job = test::LocalContactJob(folder.Input());
    // The CA is set on the job directly; the path from lmp.ini to this field is covered by the
    // last test.
    job.fetch.caFile = certificates.CaFile().string();
    test::ShopLog log;
    const ContactPassOutcome outcome = test::RunWithLog(job, log);
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    const std::vector<std::vector<std::string>> rows = test::ReadContactCsv(folder.Output());
    // One row for each of the four listings, in listing order.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][kContactState], "取得済");
    EXPECT_EQ(rows[0][kContactEmails], "info@site1.jp");
    EXPECT_EQ(rows[0][kContactForm], fronts[0]->Url("/contact/"));
    // The Good site was asked for every path of the shop site, as over plain HTTP.
    EXPECT_EQ(sites[0]->Requests().size(), test::ShopSitePaths().size());
    for (std::size_t k = 1; k < rows.size(); ++k) {
        SCOPED_TRACE(kinds[k].first);
        EXPECT_EQ(rows[k][kContactState], "証明書エラー");
        for (int column : {kContactForm, kContactEmails, kContactSns, kContactRefusal})
            EXPECT_EQ(rows[k][column], "") << column;
        // Zero requests on the service behind the front: nothing was forwarded past the failed
        // certificate check.
        EXPECT_EQ(sites[k]->RequestCount(), 0u);
    }
}

// Servers whose certificates fail the check did answer: such a pass is written, never
// reported as a pass that reached no site.
TEST(ContactPassHttps, OnlyCertificateErrorsAreNotANetworkWithoutAnswers)
{
    test::ContactPassFolder folder;
    test::TestCertificates certificates(folder.dir.Path());
    FakeService site;
    test::ServeShopSite(site, "info@site.jp");
    // An expired certificate is the only site of this pass.
    TlsFront front(site.Port(), certificates.Server(ServerCertificate::Expired));
    test::WriteHarvestCsv(folder.Input(), {{"Expired", front.Url("/"), "G-1"}});
    ContactPassJob job = test::LocalContactJob(folder.Input());
    job.fetch.caFile = certificates.CaFile().string();
    test::ShopLog log;
    const ContactPassOutcome outcome = test::RunWithLog(job, log);
    // Written rather than a result for a pass that reached no site, even though no site was read.
    ASSERT_EQ(outcome.result, ContactPassResult::Written) << outcome.message;
    const std::vector<std::vector<std::string>> rows = test::ReadContactCsv(folder.Output());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][kContactState], "証明書エラー");
}

TEST(ContactPassHttps, TheTestCaIsTakenOnlyWithPrivateSitesAllowed)
{
    test::TempDir dir;
    // Lines end in CR LF as in the settings file; only the case with AllowPrivateSites=1 keeps the
    // CA path, while a missing key and AllowPrivateSites=0 both give an empty path.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"[Service]\r\nAllowPrivateSites=1\r\nTestCAFile=/tmp/test-ca.pem\r\n", "/tmp/test-ca.pem"},
        {"[Service]\r\nTestCAFile=/tmp/test-ca.pem\r\n", ""},
        {"[Service]\r\nAllowPrivateSites=0\r\nTestCAFile=/tmp/test-ca.pem\r\n", ""},
    };
    for (const auto& [settings, caFile] : cases) {
        // Each case overwrites the same lmp.ini before it is loaded.
        test::WriteFileBytes(dir / "lmp.ini", settings);
        const ServiceHosts hosts = LoadServiceHosts(dir / "lmp.ini");
        EXPECT_EQ(hosts.TestCAFile, caFile) << settings;
        // The job built from the loaded hosts carries the same CA path in fetch.caFile, or none.
        EXPECT_EQ(MakeContactPassJob("shops.csv", hosts, {}, 30).fetch.caFile, caFile) << settings;
    }
}

} // namespace
} // namespace lumio
