// The output file of a run started with the start button: an existing file replaced under
// the .csv name, a name that cannot be replaced or created, and a file another run is
// writing, which the window refuses before it deletes or truncates anything.
#include "run_harness.h"

#include "engine/journal/lastrun.h"
#include "engine/journal/runjournal.h"
#include "tempdir.h"

#include <QTest>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace lumio;
using namespace lumio::test;

namespace {

constexpr char kOtherRunsBytes[] = "\"店舗名\"\r\n\"another run's row\"\r\n";

// An exclusive lock on `file` through an open file description of its own, as another
// process (lumiomap-harvest) holds it while it writes.
class ForeignLock {
public:
    explicit ForeignLock(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_WRONLY | O_CLOEXEC))
    {
        locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~ForeignLock() { Release(); }
    bool Locked() const { return locked_; }
    void Release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        locked_ = false;
    }

private:
    int fd_;
    bool locked_ = false;
};

} // namespace

class TestRunOutputFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void existingFileIsReplacedUnderTheCsvName()
    {
        RunHarness run;
        run.ServeNothing();
        MainWindow& w = run.Start();
        run.Tick({kHokkaido}, {kRamen});
        run.AnswerSaveAs(QStringLiteral("list")); // typed without extension
        const std::string saved = run.window.dir.filePath(QStringLiteral("list.csv")).toStdString();
        WriteFileBytes(saved, "old contents that must not survive\r\n");

        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(w.outputPath, QString::fromStdString(saved));
        const std::string bytes = ReadFileBytes(saved);
        QVERIFY(bytes.find("old contents") == std::string::npos);
        QCOMPARE(CountLines(bytes), 1);
        QVERIFY(!std::filesystem::exists(run.window.dir.filePath(QStringLiteral("list")).toStdString()));
    }

    void fileThatCannotBeRemovedStopsTheStart()
    {
        RunHarness run;
        run.ServeNothing();
        MainWindow& w = run.Start();
        run.Tick({kHokkaido}, {kRamen});
        const QString path = run.AnswerSaveAs(QStringLiteral("held.csv"));
        std::filesystem::create_directories(path.toStdString() + "/inside");

        run.ClickStart();

        QCOMPARE(run.MessageTexts(),
                 QStringList{QStringLiteral(
                     "選択されたファイルが他のアプリケーションで使用中の為\n開くことができませんでした。")});
        QCOMPARE(run.window.shell.messages.front().caption, QStringLiteral("エラー"));
        QVERIFY(std::filesystem::is_directory(path.toStdString() + "/inside"));
        QVERIFY(!w.worker_);
        QCOMPARE(run.service.RequestCount(), std::size_t(0));
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void outputFileThatCannotBeCreatedIsReported()
    {
        RunHarness run;
        run.ServeNothing();
        run.Start();
        run.Tick({kHokkaido}, {kRamen});
        run.AnswerSaveAs(QStringLiteral("no-such-folder/out.csv"));

        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());

        QCOMPARE(run.window.shell.messages.size(), std::size_t(1));
        const MessageBoxRequest& message = run.window.shell.messages.front();
        QCOMPARE(message.caption, QStringLiteral("エラー"));
        QVERIFY2(message.text.contains(QStringLiteral("out.csv")), qPrintable(message.text));
        QVERIFY2(message.detailedText.contains(QStringLiteral("組み合わせ: 0/0")), qPrintable(message.detailedText));
        // No journal could be kept beside a file that was never made: nothing to continue.
        QVERIFY2(!message.detailedText.contains(QStringLiteral("続きから再開できます")),
                 qPrintable(message.detailedText));
        QCOMPARE(run.window.shell.sounds, 0);
        QCOMPARE(run.service.RequestCount(), std::size_t(0));
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));
    }

    void fileAnotherRunWritesIsLeftAlone_data()
    {
        QTest::addColumn<QString>("typed");    // the name answered in the save dialog
        QTest::addColumn<QString>("output");   // the file the run would write
        QTest::addColumn<QString>("linkedTo"); // the file `output` links to, when it is a link
        QTest::newRow("chosen as it is") << "held.csv"
                                         << "held.csv"
                                         << "";
        QTest::newRow("typed without .csv") << "held"
                                            << "held.csv"
                                            << "";
        QTest::newRow("a link to the file being written") << "link.csv"
                                                          << "link.csv"
                                                          << "target.csv";
    }
    void fileAnotherRunWritesIsLeftAlone()
    {
        QFETCH(QString, typed);
        QFETCH(QString, output);
        QFETCH(QString, linkedTo);
        RunHarness run;
        run.ServeNothing();
        MainWindow& w = run.Start();
        run.Tick({kHokkaido}, {kRamen});
        run.AnswerSaveAs(typed);
        const std::filesystem::path file = run.window.dir.filePath(output).toStdString();
        const std::filesystem::path written =
            linkedTo.isEmpty() ? file : std::filesystem::path(run.window.dir.filePath(linkedTo).toStdString());
        WriteFileBytes(written, kOtherRunsBytes);
        if (written != file)
            std::filesystem::create_symlink(written, file);
        ForeignLock other(written);
        QVERIFY(other.Locked());

        run.ClickStart();

        QCOMPARE(run.MessageTexts(), QStringList{QStringLiteral("出力ファイルは別の取得処理が書き込み中です。\n")
                                                 + QString::fromStdString(file.string())});
        const MessageBoxRequest& message = run.window.shell.messages.front();
        QCOMPARE(message.caption, QStringLiteral("エラー"));
        QVERIFY(message.buttons == MsgButtons::Ok);
        QVERIFY(message.icon == MsgIcon::Information);
        QCOMPARE(ReadFileBytes(written), std::string(kOtherRunsBytes));
        QCOMPARE(std::filesystem::is_symlink(file), written != file);
        QVERIFY(!std::filesystem::exists(JournalPathFor(file)));
        // Not started: no worker, no request, and no record for the next start to offer.
        QVERIFY(!w.worker_);
        QCOMPARE(run.service.RequestCount(), std::size_t(0));
        QVERIFY(!std::filesystem::exists(LastRunRecordFor(w.SettingsPath())));
        QCOMPARE(run.EnabledStates(), std::string(kIdleStates));

        // Once the other run has let go, the same start replaces the file.
        other.Release();
        run.ClickStart();
        QVERIFY(run.WaitForRunEnd());
        QCOMPARE(run.MessageTexts().back(), QStringLiteral("該当する情報は見つかりませんでした。"));
        QVERIFY(ReadFileBytes(file).find("another run's row") == std::string::npos);
        QVERIFY(!std::filesystem::is_symlink(file));
        // A link is replaced, as before; the file it named is not the window's to change.
        if (written != file)
            QCOMPARE(ReadFileBytes(written), std::string(kOtherRunsBytes));
    }
};

QTEST_MAIN(TestRunOutputFile)
#include "tst_run_output_file.moc"
