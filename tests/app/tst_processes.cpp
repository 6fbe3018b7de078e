// The built program as a process: one copy per user, and its files found beside the
// executable whatever the working directory.
#include "fixture_db.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>

namespace {

// Thirty seconds bounds each wait on a child process: for the first copy to take its lock or open
// the database, and for the second copy to finish.
constexpr int kStartTimeoutMs = 30000;

// True when /proc/locks shows a lock of process `pid` on the inode of `file`.
bool LockHeldBy(qint64 pid, const QString& file)
{
    struct stat info {};
    // A file that does not exist yet gives false rather than an error, so the QTRY loops keep
    // polling until the program has created its lock file.
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    // The leading colon anchors the match to the whole inode field: inode 42 gives ":42", which a
    // field ending in ":1142" does not end with.
    const QString inodeSuffix = QStringLiteral(":%1").arg(info.st_ino);
    for (const QByteArray& line : locks.readAll().split('\n')) {
        // Columns can be padded, so empty parts are skipped. fields[1] is the lock type, fields[4]
        // the pid and fields[5] is device:inode. Only FLOCK lines can match.
        const QStringList fields = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "1: FLOCK ADVISORY WRITE <pid> <maj>:<min>:<inode> 0 EOF"
        if (fields.size() >= 6 && fields[1] == QStringLiteral("FLOCK") && fields[4] == QString::number(pid)
            && fields[5].endsWith(inodeSuffix))
            return true;
    }
    return false;
}

// True when process `pid` has `file` open.
bool HasOpen(qint64 pid, const QString& file)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    // System is needed to list descriptors whose links do not lead to regular files, such as
    // sockets or pipes. Their targets never equal a file path, so they are skipped.
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        // The comparison is exact, so `file` must be spelled as the kernel reports the open path.
        if (QFile::symLinkTarget(fds.filePath(fd)) == file)
            return true;
    }
    return false;
}

// A copy of the program in a folder of its own, with the fixture database beside it.
class ProgramCopy {
public:
    // Each copy gets a fresh folder holding the fixture database, a run folder and the executable.
    // A hard link is tried first; if it fails, for example across file systems, the executable is
    // copied.
    ProgramCopy()
    {
        const std::filesystem::path dir = Dir().toStdString();
        lumio::test::CreateFixtureDatabase(dir);
        std::filesystem::create_directories(dir / "run");
        std::error_code ec;
        // The error_code overload reports a failed link without throwing. The copy_file fallback
        // does throw, which fails the test.
        std::filesystem::create_hard_link(LUMIOMAP_EXE, dir / "lumiomap", ec);
        if (ec)
            std::filesystem::copy_file(LUMIOMAP_EXE, dir / "lumiomap");
    }
    QString Dir() const { return root_.filePath(QStringLiteral("program")); }
    QString Executable() const { return Dir() + QStringLiteral("/lumiomap"); }
    // The tests expect the lock under the run folder that Prepare passes as XDG_RUNTIME_DIR.
    QString LockFile() const { return Dir() + QStringLiteral("/run/LumioMap_Search.lock"); }

    // Must be called before start(). The offscreen platform lets the window run without a display,
    // and the session-bus address is removed from the child's environment.
    void Prepare(QProcess& process, const QString& workingDir) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Dir() + QStringLiteral("/run"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(workingDir);
        process.setProgram(Executable());
    }

private:
    // root_ is constructed before the constructor body runs, so Dir() is already valid there. Its
    // folder is removed when the ProgramCopy is destroyed.
    QTemporaryDir root_;
};

// kill() gives the child no chance to clean up. Waiting ensures it has ended before the test's
// folders are removed.
void Stop(QProcess& process)
{
    process.kill();
    process.waitForFinished();
}

} // namespace

class TestProcesses : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondCopyEndsAtOnceWithCodeOne()
    {
        ProgramCopy program;
        QProcess first;
        program.Prepare(first, program.Dir());
        first.start();
        QVERIFY(first.waitForStarted());
        // The second copy starts only once the first is seen holding the lock; otherwise the two
        // could race for it.
        QTRY_VERIFY_WITH_TIMEOUT(LockHeldBy(first.processId(), program.LockFile()), kStartTimeoutMs);

        QProcess second;
        program.Prepare(second, program.Dir());
        second.start();
        // A second copy that kept running instead of exiting would fail here after the timeout.
        QVERIFY(second.waitForFinished(kStartTimeoutMs));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(second.readAllStandardOutput().isEmpty());
        QVERIFY(second.readAllStandardError().isEmpty());

        // The refused copy must neither end the first one nor release its lock.
        QCOMPARE(first.state(), QProcess::Running);
        QVERIFY(LockHeldBy(first.processId(), program.LockFile()));
        Stop(first);
    }

    void findsItsDatabaseFromAnotherWorkingDirectory()
    {
        ProgramCopy program;
        QTemporaryDir elsewhere;
        QProcess process;
        program.Prepare(process, elsewhere.path());
        process.start();
        QVERIFY(process.waitForStarted());
        // The database is expected under the program's own folder, not under the working
        // directory.
        const QString database = program.Dir() + QStringLiteral("/db/lmp_data.db");
        QTRY_VERIFY_WITH_TIMEOUT(HasOpen(process.processId(), database), kStartTimeoutMs);
        QCOMPARE(process.state(), QProcess::Running);
        // The program must create nothing in the working directory it was given.
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        Stop(process);
    }
};

// The test itself needs no QApplication. Each child process runs its own GUI.
QTEST_GUILESS_MAIN(TestProcesses)
#include "tst_processes.moc"
