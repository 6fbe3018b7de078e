// The contact pass's option in the window: its tick box in the options dialog, the line
// under the buttons, its key Option7 in the settings file; and the record of the last pass
// the window started, which the offer at start-up reads.
#include "window_harness.h"

#include "app/optionsdialog.h"
#include "common/profile.h"
#include "engine/contactpass/contactjournal.h"
#include "engine/contactpass/lastcontactpass.h"
#include "engine/output/contactoutput.h"
#include "tempdir.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace lumio;
using namespace lumio::test;

class TestContactOption : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tickBoxOffersTheOption_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("offered off") << false;
        QTest::newRow("offered on") << true;
    }
    void tickBoxOffersTheOption()
    {
        QFETCH(bool, on);
        RunOptions given;
        given.contacts = on;
        given.deepSearch = true;
        OptionsDialog dialog(given);
        QCheckBox* box = dialog.chkContacts;
        QVERIFY(box);
        QCOMPARE(box->objectName(), QStringLiteral("chkContacts"));
        QCOMPARE(box->text(),
                 QStringLiteral("店舗サイトから連絡先を取得（1 サイトごとに 1 秒以上の間隔、最大 3 ページ）"));
        QCOMPARE(box->isChecked(), on);
        QVERIFY(box->isEnabled());
        // The tip says what the option does and what it costs.
        for (const char* fact : {"robots.txt", "1 秒以上", "最大 3 ページ", "_連絡先.csv", "出力ファイルの横"})
            QVERIFY2(box->toolTip().contains(QString::fromUtf8(fact)), fact);

        QCOMPARE(dialog.Options().contacts, on);
        box->click();
        const RunOptions answered = dialog.Options();
        QCOMPARE(answered.contacts, !on);
        QVERIFY(answered.deepSearch && answered.recordHistory && !answered.newOnly);

        // The line under the buttons names the option only when it is on.
        QCOMPARE(RunOptionsCaption(given), on ? QStringLiteral("オプション: 履歴を記録・追加検索・連絡先を取得")
                                              : QStringLiteral("オプション: 履歴を記録・追加検索"));
    }

    void optionIsKeptAsOption7_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("on");
        QTest::newRow("no settings file: off") << QByteArray() << false;
        QTest::newRow("settings without the key: off") << QByteArray("[Config]\r\nOption6=1\r\n") << false;
        QTest::newRow("Option7=0") << QByteArray("[Config]\r\nOption7=0\r\n") << false;
        QTest::newRow("Option7=1") << QByteArray("[Config]\r\nOption7=1\r\n") << true;
    }
    void optionIsKeptAsOption7()
    {
        QFETCH(QByteArray, ini);
        QFETCH(bool, on);
        WindowHarness harness;
        if (!ini.isEmpty())
            harness.WriteSettings(ini.toStdString());
        MainWindow& w = harness.Start();
        QCOMPARE(w.lblOptions->text().contains(QStringLiteral("連絡先を取得")), on);

        // The dialog is offered the option as set, and its answer is kept and saved.
        RunOptions answer;
        answer.contacts = !on;
        harness.shell.optionsAnswer = answer;
        QTest::mouseClick(w.btnOptions, Qt::LeftButton);
        QCOMPARE(harness.shell.optionsOffered.size(), std::size_t(1));
        QCOMPARE(harness.shell.optionsOffered[0].contacts, on);
        QCOMPARE(w.lblOptions->text().contains(QStringLiteral("連絡先を取得")), !on);
        QVERIFY(w.close());
        QCOMPARE(ReadProfileString(harness.SettingsFile(), "Config", "Option7", "-"), std::string(on ? "0" : "1"));

        MainWindow& again = harness.Start();
        QCOMPARE(again.lblOptions->text().contains(QStringLiteral("連絡先を取得")), !on);
    }

    void recordNamesTheInputWhileItsJournalIsThere()
    {
        TempDir dir;
        const std::filesystem::path settings = dir / "lmp.ini";
        const std::filesystem::path input = dir / "店舗.csv";
        const std::filesystem::path journal = ContactJournalPath(ContactOutputPath(input.string()));
        QVERIFY(!InterruptedLastContactPass(settings));

        QVERIFY(RecordLastContactPass(settings, input));
        QCOMPARE(LastContactPassRecordFor(settings), dir / "lmp.ini.lastcontacts");
        QCOMPARE(ReadFileBytes(LastContactPassRecordFor(settings)), input.string() + "\n");
        QVERIFY(!InterruptedLastContactPass(settings)); // no journal
        WriteFileBytes(journal, "a journal\n");
        QCOMPARE(InterruptedLastContactPass(settings), std::optional(input));

        // A name the one-line record cannot hold is not recorded; the last record stays.
        QVERIFY(!RecordLastContactPass(settings, dir / "two\nlines.csv"));
        QCOMPARE(InterruptedLastContactPass(settings), std::optional(input));

        QVERIFY(ForgetLastContactPass(settings));
        QVERIFY(!InterruptedLastContactPass(settings));
        QVERIFY(std::filesystem::exists(journal));
        QVERIFY(ForgetLastContactPass(settings)); // nothing to forget
    }
};

QTEST_MAIN(TestContactOption)
#include "tst_contact_option.moc"
