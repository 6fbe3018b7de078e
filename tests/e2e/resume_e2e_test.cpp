// lumiomap-harvest killed at any instant (SIGKILL: no clean-up of any kind) and continued
// with --resume ends with the very file of a run that was never interrupted.
#include "fakeservice.h"
#include "heldreply.h"
#include "placesite.h"
#include "runnerfolder.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <thread>

namespace lumio {
namespace {

using test::ReadFileBytes;
using test::RunnerFolder;
using test::RunnerResult;

// One city, two categories, two places a search: the site's names, in the database.
constexpr test::SiteShape kShape{1, 2, 2};
constexpr const char* kReferenceRows =
    "INSERT INTO T01_AREA_L VALUES (1,'東京都');"
    "INSERT INTO T02_AREA_M VALUES (1,101,'CITYAAA区','35.69','139.75');"
    "INSERT INTO T05_CTGR_M VALUES (1,1,'麺');"
    "INSERT INTO T06_CTGR_S VALUES (1,1,1,'ラーメンCATAAA'),(1,1,2,'ラーメンCATAAB');";
constexpr unsigned kSeeds = 6;

class ResumeE2E : public testing::Test {
protected:
    ResumeE2E() : site_(kShape)
    {
        site_.Install(service_);
        folder_.WriteReferenceDatabase(kReferenceRows);
        folder_.WriteSettings(test::ServiceSection(service_.Origin()));
    }

    std::filesystem::path Output() const { return folder_ / "out.csv"; }
    std::filesystem::path Journal() const { return folder_ / "out.csv.journal"; }
    std::vector<std::string> Args() const
    {
        return {"--prefectures", "東京都", "--categories", "麺", Output().string()};
    }

    test::PlaceSite site_;
    test::FakeService service_;
    RunnerFolder folder_{LUMIO_HARVEST_EXE};
};

TEST_F(ResumeE2E, KilledAnywhereAndContinuedGivesTheSameFile)
{
    const auto started = std::chrono::steady_clock::now();
    const RunnerResult whole = folder_.Run(Args());
    const auto wholeTime = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const std::string expected = ReadFileBytes(Output());
    ASSERT_FALSE(std::filesystem::exists(Journal()));

    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        std::mt19937 random(seed);
        // Any instant of a run: during a request, a wait, between a row and its journal line.
        const auto instant =
            std::chrono::duration_cast<std::chrono::microseconds>(wholeTime) * (random() % 1000) / 1000;
        SCOPED_TRACE("seed " + std::to_string(seed) + ": killed after "
                     + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(instant).count()) + " ms");
        std::filesystem::remove(Output());
        const pid_t pid = folder_.Start(Args());
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(instant);
        kill(pid, SIGKILL);
        folder_.Wait(pid);

        RunnerResult resumed;
        if (std::filesystem::exists(Journal())) {
            resumed = folder_.Run({"--resume", Output().string()});
        } else {
            // Killed before its journal was there, or after the run had ended whole.
            if (ReadFileBytes(Output()) == expected)
                continue;
            resumed = folder_.Run(Args());
        }
        EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
        EXPECT_EQ(ReadFileBytes(Output()), expected);
        EXPECT_FALSE(std::filesystem::exists(Journal()));
        if (HasFailure())
            break;
    }
}

TEST_F(ResumeE2E, AJournalThatDoesNotFitIsRefusedAndNothingIsTouched)
{
    const RunnerResult whole = folder_.Run(Args());
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const std::string file = ReadFileBytes(Output());
    struct Row {
        const char* name;
        std::string journal;
        const char* message;
    };
    const Row rows[] = {
        {"NoJournal", "", "途中経過の記録がありません"},
        {"Damaged", "lumiomap-journal 1 x 0000000000000000\n", "壊れている"},
    };
    for (const Row& row : rows) {
        if (!row.journal.empty())
            test::WriteFileBytes(Journal(), row.journal);
        const RunnerResult result = folder_.Run({"--resume", Output().string()});
        EXPECT_EQ(result.exitCode, 3) << row.name;
        EXPECT_NE(result.err.find(row.message), std::string::npos) << row.name << ": " << result.err;
        EXPECT_EQ(ReadFileBytes(Output()), file) << row.name;
        std::filesystem::remove(Journal());
    }
}

// What a user or a retrying script may do with an interrupted run's file before
// continuing it, one row per order of events.
TEST_F(ResumeE2E, OrdersOfEventsAfterAKill)
{
    ASSERT_EQ(folder_.Run(Args()).exitCode, 0);
    const std::string expected = ReadFileBytes(Output());
    std::filesystem::remove(Output());
    // Killed while the service holds the first place page of the second pair: the journal
    // has recorded the first pair and the file holds its rows.
    test::HeldReply held;
    std::atomic<int> details{0};
    service_.HandlePrefix(
        "/v3/place/", held.Handler([this](const test::RecordedRequest& request) { return site_.DetailReply(request); },
                                   [&details] { return ++details == 3; }));
    const pid_t pid = folder_.Start(Args());
    const bool wasHeld = held.WaitUntilHeld();
    kill(pid, SIGKILL);
    folder_.Wait(pid);
    held.Release();
    ASSERT_TRUE(wasHeld);
    site_.Install(service_);
    const std::string killedFile = ReadFileBytes(Output());
    const std::string killedJournal = ReadFileBytes(Journal());
    ASSERT_FALSE(killedJournal.empty());
    ASSERT_LT(killedFile.size(), expected.size());
    ASSERT_EQ(expected.compare(0, killedFile.size(), killedFile), 0);

    const std::string settings = test::ServiceSection(service_.Origin());
    const std::string down = test::ServiceSection(test::FakeService::RefusedOrigin());
    struct Step {
        std::string settings;   // the [Service] the step runs with
        std::string fileBefore; // the file as the user left it ("" keeps it)
        int exitCode;
        const char* message; // in stderr
        bool journalKept;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::string fileAtEnd;
    };
    std::string changedFirstRow = killedFile;
    changedFirstRow[changedFirstRow.find("\r\n") + 3] ^= 1;
    const Row rows[] = {
        {"ResumedWhileDownThenBack",
         {{down, "", 9, "続きから再開できます", true},
          {down, "", 9, "続きから再開できます", true},
          {settings, "", 0, "組み合わせ: 2/2", false}},
         expected},
        {"ByteOrderMarkPutBeforeTheFile",
         {{settings, "\xEF\xBB\xBF" + killedFile, 3, "一致しない", true}},
         "\xEF\xBB\xBF" + killedFile},
        {"AnotherFileInItsPlace", {{settings, changedFirstRow, 3, "一致しない", true}}, changedFirstRow},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::WriteFileBytes(Output(), killedFile);
        test::WriteFileBytes(Journal(), killedJournal);
        for (const Step& step : row.steps) {
            folder_.WriteSettings(step.settings);
            if (!step.fileBefore.empty())
                test::WriteFileBytes(Output(), step.fileBefore);
            const RunnerResult result = folder_.Run({"--resume", Output().string()});
            EXPECT_EQ(result.exitCode, step.exitCode) << result.err;
            EXPECT_NE(result.err.find(step.message), std::string::npos) << result.err;
            EXPECT_EQ(std::filesystem::exists(Journal()), step.journalKept);
            if (step.journalKept) {
                EXPECT_EQ(ReadFileBytes(Journal()), killedJournal) << "no pair may be recorded without an answer";
            }
        }
        EXPECT_EQ(ReadFileBytes(Output()), row.fileAtEnd);
    }
    folder_.WriteSettings(settings);
}

// The account: on stderr at the end, and as JSON with its published keys.
TEST_F(ResumeE2E, TheAccountOnStderrAndAsJson)
{
    std::vector<std::string> args = Args();
    args.insert(args.begin(), {"--report", (folder_ / "report.json").string()});
    const RunnerResult result = folder_.Run(args);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("組み合わせ: 2/2"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("見つかった店舗: 4 件、書き込んだ行: 4 行"), std::string::npos) << result.err;

    const QByteArray json = QByteArray::fromStdString(ReadFileBytes(folder_ / "report.json"));
    QJsonParseError error{};
    const QJsonObject report = QJsonDocument::fromJson(json, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    const char* keys[] = {"output",
                          "pairs_done",
                          "pairs_total",
                          "places_found",
                          "rows_written",
                          "rows_in_file",
                          "requests",
                          "unanswered",
                          "paused_seconds",
                          "elapsed_seconds",
                          "unconvertible_characters",
                          "unconvertible_examples",
                          "page_layout_warning",
                          "place_pages_reused",
                          "postal_answers_reused",
                          "postal_local",
                          "duplicates_passed_over",
                          "resumed",
                          "complete",
                          "resumable",
                          "journal_unavailable",
                          "report_page",
                          "pairs_at_cap",
                          "extra_searches",
                          "extra_listings",
                          "town_searches",
                          "coverage",
                          "history"};
    for (const char* key : keys)
        EXPECT_TRUE(report.contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(report.size(), static_cast<qsizetype>(std::size(keys)));
    EXPECT_EQ(report[QStringLiteral("output")].toString().toStdString(), Output().string());
    // The history's object has its keys, whether the run used a history or not.
    const QJsonObject history = report[QStringLiteral("history")].toObject();
    for (const char* key : {"file", "predecessor", "new", "changed", "not_listed", "passed_over_known"})
        EXPECT_TRUE(history.contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(report[QStringLiteral("pairs_done")].toInt(), 2);
    EXPECT_EQ(report[QStringLiteral("rows_written")].toInt(), 4);
    EXPECT_EQ(report[QStringLiteral("requests")].toObject()[QStringLiteral("place_detail")].toInt(), 4);
    EXPECT_EQ(report[QStringLiteral("requests")].toObject()[QStringLiteral("search")].toInt(), 2);
    EXPECT_TRUE(report[QStringLiteral("complete")].toBool());
    EXPECT_FALSE(report[QStringLiteral("resumable")].toBool());
}

} // namespace
} // namespace lumio
