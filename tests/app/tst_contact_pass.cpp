// The contact pass in the window after a run that ended complete, over a shop's site on
// 127.0.0.1: when it follows the run (and when not), its progress and end message, the
// <name>_連絡先.csv it writes, its cancel and the offer at the next start to continue it, and
// closing the window during it.
#include "contact_pass_run.h"
#include "run_selection.h"

#include "app/contactpassrunner.h"
#include "common/profile.h"
#include "engine/contactpass/lastcontactpass.h"
#include "engine/journal/lastrun.h"
#include "event_timeout.h"
#include "tempdir.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace lumio;
using namespace lumio::test;

Q_DECLARE_METATYPE(lumio::MsgAnswer)

class TestContactPass : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void passFollowsOnlyARunThatEndedComplete_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("cancelRun");
        QTest::addColumn<bool>("passRuns");
        QTest::newRow("option on, run complete") << true << false << true;
        QTest::newRow("option off, run complete") << false << false << false;
        QTest::newRow("option on, run cancelled") << true << true << false;
    }
    void passFollowsOnlyARunThatEndedComplete()
    {
        QFETCH(bool, option);
        QFETCH(bool, cancelRun);
        QFETCH(bool, passRuns);
        PassRun pass;
        MainWindow& w = pass.Prepare(option);
        RecordingShell& shell = pass.run.window.shell;
        // What the site had been asked when the run's own end message came up.
        std::optional<std::size_t> siteAskedAtRunEnd;
        shell.onMessage = [&](const MessageBoxRequest& message) {
            if (message.caption != kPassCaption && !siteAskedAtRunEnd)
                siteAskedAtRunEnd = pass.site.service.RequestCount();
        };
        if (cancelRun) {
            QVERIFY(RunAndCancelAt(pass.run, QStringLiteral("shops.csv"), kWaitBeforeFirstPlaceDetail));
        } else {
            pass.run.ClickStart();
            QVERIFY(pass.run.WaitForRunEnd());
        }
        shell.onMessage = nullptr;

        QVERIFY(!w.ContactPass().Running());
        QCOMPARE(pass.run.EnabledStates(), std::string(kIdleStates));
        QCOMPARE(w.lblStatus->text(), QString());
        QCOMPARE(Exists(pass.ContactCsv()), passRuns);
        QVERIFY(!Exists(pass.Journal()));
        QCOMPARE(std::filesystem::exists(LastContactPassRecordFor(pass.Settings())), passRuns);
        // The run's own record is the run's alone.
        QCOMPARE(ReadFileBytes(LastRunRecordFor(pass.Settings())), pass.output + "\n");
        const QStringList captions = Captions(shell.messages);
        QCOMPARE(captions.count(kPassCaption), passRuns ? 1 : 0);
        if (!passRuns) {
            QCOMPARE(pass.site.service.RequestCount(), std::size_t(0));
            return;
        }
        // The run's end message first (nothing asked of the site yet), then the pass's own.
        QCOMPARE(captions, QStringList({QStringLiteral("処理確認"), kPassCaption}));
        QCOMPARE(siteAskedAtRunEnd, std::optional<std::size_t>(0));
        const MessageBoxRequest& end = pass.LastMessage();
        QVERIFY(end.icon == MsgIcon::Information && end.buttons == MsgButtons::Ok);
        QVERIFY2(end.text.contains(QString::fromStdString(pass.ContactCsv())), qPrintable(end.text));
        QVERIFY2(end.detailedText.contains(QStringLiteral("問い合わせフォーム: 1 件、メールアドレス: 1 件")),
                 qPrintable(end.detailedText));
        QVERIFY2(!end.detailedText.contains(QStringLiteral("（再開）")), qPrintable(end.detailedText));
        QCOMPARE(pass.site.Paths(), Texts({"/robots.txt", "/", "/contact"}));
        QCOMPARE(pass.CsvLines(), pass.ExpectedCsvLines());
    }

    void cancelledPassIsContinuedAtTheNextStart_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("Yes continues to the same file") << MsgAnswer::Yes;
        QTest::newRow("No forgets the pass, its journal kept") << MsgAnswer::No;
    }
    void cancelledPassIsContinuedAtTheNextStart()
    {
        QFETCH(MsgAnswer, answer);
        PassRun pass(true);
        MainWindow& w = pass.Prepare(true);
        RecordingShell& shell = pass.run.window.shell;
        pass.run.ClickStart();
        // The shop without a site is done; the pass waits for the other's home page.
        QTRY_VERIFY_WITH_TIMEOUT(pass.site.Paths().contains(QStringLiteral("/")), kEventTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(w.lblStatus->text(), QStringLiteral("連絡先を取得中: 中華 二 (1/2)"),
                                  kEventTimeoutMs);
        QVERIFY(w.ContactPass().Running());
        QCOMPARE(pass.run.EnabledStates(), std::string(kRunStates));
        QCOMPARE(w.prgBar->maximum(), 2);
        QCOMPARE(w.prgBar->value(), 1);

        shell.answers = {MsgAnswer::Yes};
        QTest::mouseClick(w.btnCancel, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.ContactPass().Running(), kEventTimeoutMs);
        QCOMPARE(Captions(shell.messages, shell.messages.size() - 2), Texts({"中断確認", "連絡先の取得"}));
        const MessageBoxRequest& stopped = pass.LastMessage();
        QVERIFY(stopped.icon == MsgIcon::Warning);
        QCOMPARE(stopped.text, QStringLiteral("連絡先の取得を中断しました。\n続きは次回の起動時に再開できます。"));
        QVERIFY2(stopped.detailedText.contains(QString::fromStdString(pass.ContactCsv())),
                 qPrintable(stopped.detailedText));
        QCOMPARE(pass.run.EnabledStates(), std::string(kIdleStates));
        QVERIFY(!Exists(pass.ContactCsv()));
        QVERIFY(Exists(pass.Journal()));
        QCOMPARE(InterruptedLastContactPass(pass.Settings()), std::optional(std::filesystem::path(pass.output)));

        // The next start: the settings as they were (sites on 127.0.0.1 still allowed).
        pass.site.Serve(false);
        pass.site.service.ClearRequests();
        const std::string journal = ReadFileBytes(pass.Journal());
        const std::size_t messagesBefore = shell.messages.size();
        shell.answers = {answer};
        MainWindow& next = pass.run.window.Start();
        QVERIFY(messagesBefore < shell.messages.size());
        const MessageBoxRequest& offer = shell.messages[messagesBefore];
        const QFileInfo input(QString::fromStdString(pass.output));
        QCOMPARE(offer.text,
                 QStringLiteral("前回の連絡先の取得が途中で終わっています。続きを取得しますか？\n%1\n保存先: %2")
                     .arg(input.fileName(), input.path()));
        QVERIFY(offer.buttons == MsgButtons::YesNo && offer.icon == MsgIcon::Question);

        if (answer == MsgAnswer::No) {
            QVERIFY(!next.ContactPass().Running());
            QCOMPARE(shell.messages.size(), messagesBefore + 1);
            QVERIFY(!std::filesystem::exists(LastContactPassRecordFor(pass.Settings())));
            QCOMPARE(ReadFileBytes(pass.Journal()), journal);
            QCOMPARE(pass.site.service.RequestCount(), std::size_t(0));
            // Asked once: the start after asks nothing.
            pass.run.window.Start();
            QCOMPARE(shell.messages.size(), messagesBefore + 1);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!next.ContactPass().Running(), kEventTimeoutMs);
        QCOMPARE(Captions(shell.messages, messagesBefore), Texts({"処理確認", "連絡先の取得"}));
        const MessageBoxRequest& end = pass.LastMessage();
        QVERIFY(end.icon == MsgIcon::Information);
        // The shop done before came from the journal; only the other's site was visited.
        QVERIFY2(end.detailedText.contains(QStringLiteral("（再開）")), qPrintable(end.detailedText));
        QCOMPARE(pass.site.Paths(), Texts({"/robots.txt", "/", "/contact"}));
        QCOMPARE(pass.CsvLines(), pass.ExpectedCsvLines());
        QVERIFY(!Exists(pass.Journal()));
        QVERIFY(!InterruptedLastContactPass(pass.Settings()));
        QCOMPARE(pass.run.EnabledStates(), std::string(kIdleStates));
    }

    void closingDuringThePassEndsWithoutItsMessage()
    {
        PassRun pass(true);
        MainWindow& w = pass.Prepare(true);
        RecordingShell& shell = pass.run.window.shell;
        pass.run.ClickStart();
        QTRY_VERIFY_WITH_TIMEOUT(pass.site.Paths().contains(QStringLiteral("/")), kEventTimeoutMs);
        const std::size_t messagesBefore = shell.messages.size();
        // A pass under way has made no output file, not even an empty one: killed now, it
        // would leave only its journal.
        QVERIFY(!std::filesystem::exists(pass.ContactCsv()));
        QVERIFY(Exists(pass.Journal()));

        // No keeps the window and the pass.
        shell.answers = {MsgAnswer::No};
        QVERIFY(!w.close());
        QVERIFY(w.ContactPass().Running());
        QCOMPARE(shell.endRequests, 0);

        shell.answers = {MsgAnswer::Yes};
        QVERIFY(!w.close());
        QTRY_COMPARE_WITH_TIMEOUT(shell.endRequests, 1, kEventTimeoutMs);
        QVERIFY(!w.ContactPass().Running());
        QCOMPARE(Captions(shell.messages, messagesBefore), Texts({"終了確認", "終了確認"}));
        QVERIFY(!Exists(pass.ContactCsv()));
        QVERIFY(Exists(pass.Journal()));
        // The settings were saved on the way out.
        QCOMPARE(ReadProfileString(pass.Settings(), "Config", "Option7", "-"), std::string("1"));
        QCOMPARE(InterruptedLastContactPass(pass.Settings()), std::optional(std::filesystem::path(pass.output)));
    }
};

QTEST_MAIN(TestContactPass)
#include "tst_contact_pass.moc"
