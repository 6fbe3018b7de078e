// lumiomap-harvest --contacts as a user meets it: a pass killed with SIGKILL leaves its
// journal and no output file (an empty 「_連絡先.csv」 would look like a result), a second
// pass over the same input meanwhile is refused, and the same command then finishes it; a
// UTF-8 input is read; sites the address rule refuses do not make the pass end with exit 9.
#include "contactsites.h"
#include "fakeservice.h"
#include "heldreply.h"
#include "runnerfolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lumio {
namespace {

using test::FakeReply;
using test::FakeService;
using test::RunnerFolder;
using test::RunnerResult;

class ContactsE2E : public testing::Test {
protected:
    ContactsE2E() { folder_.WriteSettings("[Service]\r\nAllowPrivateSites=1\r\n"); }

    std::string Input() const { return (folder_ / "shops.csv").string(); }
    std::filesystem::path Output() const { return folder_ / "shops_連絡先.csv"; }
    std::filesystem::path Journal() const { return folder_ / "shops_連絡先.csv.journal"; }

    RunnerFolder folder_{LUMIO_HARVEST_EXE};
};

TEST_F(ContactsE2E, KilledPassLeavesOnlyItsJournalAndTheSameCommandFinishes)
{
    FakeService site;
    site.Serve("/robots.txt", FakeReply::Text("User-agent: *\nDisallow:\n"));
    test::HeldReply held;
    site.Handle("/", held.Handler(FakeReply::Html(200, "<p><a href=\"mailto:info@mise.jp\">メール</a></p>"),
                                  [] { return true; }));
    test::WriteHarvestCsv(Input(), {{"一番", site.Url("/"), "G1"}, {"看板なし", "", "G2"}});

    const pid_t pid = folder_.Start({"--contacts", Input()});
    ASSERT_GT(pid, 0);
    const bool wasHeld = held.WaitUntilHeld();
    // While it visits: its journal is there, no output, and a second pass is refused.
    const bool journalWhileRunning = std::filesystem::exists(Journal());
    const bool outputWhileRunning = std::filesystem::exists(Output());
    const RunnerResult second = folder_.Run({"--contacts", Input()});
    kill(pid, SIGKILL);
    folder_.Wait(pid);
    held.Release();
    ASSERT_TRUE(wasHeld);
    EXPECT_TRUE(journalWhileRunning);
    EXPECT_FALSE(outputWhileRunning);
    EXPECT_EQ(second.exitCode, 3) << second.err;
    EXPECT_NE(second.err.find("この CSV の連絡先は別の処理が取得中です。"), std::string::npos) << second.err;

    EXPECT_FALSE(std::filesystem::exists(Output()));
    EXPECT_TRUE(std::filesystem::exists(Journal()));
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
        EXPECT_EQ(entry.path().filename().string().find("連絡先.csv.journal."), std::string::npos) << entry.path();

    const RunnerResult continued = folder_.Run({"--contacts", Input()});
    ASSERT_EQ(continued.exitCode, 0) << continued.err;
    EXPECT_EQ(test::ContactStates(Output()), (std::vector<std::string>{"取得済", "サイトなし"}));
    EXPECT_FALSE(std::filesystem::exists(Journal()));
}

// The runner's messages: a UTF-8 file without a byte order mark is read; one the address
// rule refuses entirely is written (exit 0), not taken for a network that is down (exit 9).
TEST_F(ContactsE2E, Utf8InputAndAddressRuleGiveTrueMessages)
{
    folder_.WriteSettings("[Service]\r\nAllowPrivateSites=0\r\n");
    // Port 80 of this machine: allowed by the URL, refused on the address connected to.
    test::WriteFileBytes(Input(), "店舗名,ホームページ,ページURL\r\n"
                                  "ｶﾌｪ 一,http://127.0.0.1/,https://map.example/place/?gid=G1\r\n"
                                  "二番,http://localhost/,https://map.example/place/?gid=G2\r\n");
    const RunnerResult result = folder_.Run({"--contacts", Input()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err.find("応答がありませんでした"), std::string::npos) << result.err;
    const std::vector<std::vector<std::string>> rows = test::ReadContactCsv(Output());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][test::kContactName], "ｶﾌｪ 一");
    EXPECT_EQ(rows[0][test::kContactState], "対象外のアドレス");
    EXPECT_EQ(rows[1][test::kContactState], "対象外のアドレス");
}

} // namespace
} // namespace lumio
