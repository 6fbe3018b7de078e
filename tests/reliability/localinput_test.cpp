// Damaged or hostile local files: the reference database, the settings file and the
// output file. Clear errors, no crash, nothing written through a file that never opened,
// and the settings file never left damaged.
#include "casename.h"
#include "common/profile.h"
#include "fakeservice.h"
#include "placesite.h"
#include "randombytes.h"
#include "refdb/refdb.h"
#include "runservices.h"
#include "tempdir.h"
#include "wholerun.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <fstream>

namespace lumio {
namespace {

LUMIO_PRINT_CASES_BY_NAME()

using namespace std::string_literals;

using test::RandomBytes;
using test::ReadFileBytes;
using test::TempDir;
using test::WriteFileBytes;

// ---- reference database ----

struct DamagedDatabaseCase {
    const char* name;
    std::string bytes;
};

class DamagedDatabase : public testing::TestWithParam<DamagedDatabaseCase> {};

TEST_P(DamagedDatabase, OpenSaysWhy)
{
    TempDir dir;
    WriteFileBytes(dir / "lmp_data.db", GetParam().bytes);
    try {
        auto database = RefDatabase::Open(dir / "lmp_data.db");
        // A file that opens must still fail its queries with the database's error.
        database->QueryPrefectures();
        database->QueryCategories();
        FAIL() << "a damaged database was read";
    } catch (const RefDbError& error) {
        EXPECT_NE(std::string(error.what()), "");
    }
}

const std::string kSqliteMagic("SQLite format 3\0", 16);
const std::string kJetMagic = std::string("\x00\x01\x00\x00", 4) + "Standard Jet DB" + std::string(1, '\0');

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedDatabase,
    testing::Values(DamagedDatabaseCase{"Empty", ""}, DamagedDatabaseCase{"RandomBytes", RandomBytes(8192, 3)},
                    DamagedDatabaseCase{"Text", "this is not a database\n"},
                    DamagedDatabaseCase{"SqliteHeaderThenGarbage", kSqliteMagic + RandomBytes(4080, 4)},
                    DamagedDatabaseCase{"SqliteHeaderOnly", kSqliteMagic},
                    DamagedDatabaseCase{"JetHeaderThenGarbage", kJetMagic + RandomBytes(4096, 5)},
                    DamagedDatabaseCase{"JetHeaderOnly", kJetMagic}),
    test::CaseName());

TEST(DamagedDatabasePath, MissingFileAndFolderAreErrors)
{
    TempDir dir;
    EXPECT_THROW(RefDatabase::Open(dir / "missing.db"), RefDbError);
    EXPECT_THROW(RefDatabase::Open(dir.Path()), RefDbError);
}

// ---- settings file ----

struct SettingsCase {
    const char* name;
    std::string file;
    std::string category; // what ReadProfileString gives for [Config] Category
    int sort;             // what ReadProfileInt gives for [Config] Sort (default 0)
};

class HostileSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(HostileSettings, ReaderGivesValuesOrDefaults)
{
    TempDir dir;
    WriteFileBytes(dir / "lmp.ini", GetParam().file);
    EXPECT_EQ(ReadProfileString(dir / "lmp.ini", "Config", "Category", ""), GetParam().category);
    EXPECT_EQ(ReadProfileInt(dir / "lmp.ini", "Config", "Sort", 0), GetParam().sort);
}

const std::string kLongTicks = std::string(3000, '1') + std::string(3000, '0');

INSTANTIATE_TEST_SUITE_P(
    Files, HostileSettings,
    testing::Values(SettingsCase{"Garbage", RandomBytes(4096, 11), "", 0},
                    SettingsCase{"BinaryBytesAroundTheSection",
                                 "\x01\x02\0\xFF\r\n[Config]\r\nSort=2\r\n\0\0\x7F\r\nCategory=101\r\n"s, "101", 2},
                    SettingsCase{"MissingSection", "[Other]\r\nCategory=111\r\nSort=3\r\n", "", 0},
                    SettingsCase{"VeryLongLineBefore",
                                 std::string(1'000'000, 'x') + "\r\n[Config]\r\nSort=1\r\nCategory=1\r\n", "1", 1},
                    SettingsCase{"VeryLongKeyLine", "[Config]\r\n" + std::string(1'000'000, 'k') + "=1\r\nSort=2\r\n",
                                 "", 2},
                    SettingsCase{"SortNotANumber", "[Config]\r\nSort=two\r\n", "", 0},
                    SettingsCase{"SortOverflows", "[Config]\r\nSort=99999999999999999999\r\n", "", 0},
                    SettingsCase{"TickStringLongerThanTheBuffer", "[Config]\r\nCategory=" + kLongTicks + "\r\n",
                                 kLongTicks.substr(0, 2047), 0},
                    SettingsCase{"NoLineEndAtAll", "[Config]Sort=1Category=1", "", 0}),
    test::CaseName());

// ---- output file ----

class OutputFault : public testing::Test {
protected:
    // 40 places: their rows need more than one 4 KiB page.
    OutputFault() : site_({2, 1, 20}) { site_.Install(service_); }

    test::WholeRunResult Run(const std::filesystem::path& output)
    {
        const test::RunServices services =
            test::MakeRunServices(test::SameOrigins(service_.Origin()), dir_ / "tmp.dat", 2000);
        return test::RunWhole(site_.Job(output), site_.AreaLines(), services.deps);
    }

    static void ExpectToldOnce(const test::WholeRunResult& result, RunFailure failure,
                               const std::filesystem::path& output)
    {
        ASSERT_EQ(result.outcomes.size(), 1u);
        EXPECT_EQ(result.calls.back(), "done");
        EXPECT_EQ(result.outcomes[0].failure, failure);
        EXPECT_NE(result.outcomes[0].failureMessage.find(output.string()), std::string::npos)
            << result.outcomes[0].failureMessage;
        EXPECT_FALSE(result.scratchLeft);
    }

    TempDir dir_;
    test::PlaceSite site_;
    test::FakeService service_;
};

TEST_F(OutputFault, FolderThatIsARegularFile)
{
    WriteFileBytes(dir_ / "plain", "keep me");
    const std::filesystem::path output = dir_ / "plain" / "out.csv";

    const test::WholeRunResult result = Run(output);

    ExpectToldOnce(result, RunFailure::OutputNotCreatable, output);
    EXPECT_EQ(ReadFileBytes(dir_ / "plain"), "keep me");
    EXPECT_EQ(service_.RequestCount(), 0u);
    EXPECT_TRUE(result.calls.size() == 1u) << "no window step but the end: " << result.calls.size();
}

TEST_F(OutputFault, FolderThatDoesNotExist)
{
    const std::filesystem::path output = dir_ / "missing" / "out.csv";

    const test::WholeRunResult result = Run(output);

    ExpectToldOnce(result, RunFailure::OutputNotCreatable, output);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
    EXPECT_EQ(service_.RequestCount(), 0u);
}

TEST_F(OutputFault, FolderInProcIsNotWritable)
{
    const std::filesystem::path output = "/proc/self/out.csv";

    const test::WholeRunResult result = Run(output);

    ExpectToldOnce(result, RunFailure::OutputNotCreatable, output);
    EXPECT_EQ(service_.RequestCount(), 0u);
}

TEST_F(OutputFault, DiskFullDevice)
{
    const std::filesystem::path output = "/dev/full";

    const test::WholeRunResult result = Run(output);

    ExpectToldOnce(result, RunFailure::OutputWriteFailed, output);
    // The header already failed: no request is worth making.
    EXPECT_EQ(service_.RequestCount(), 0u);
}

// A small file system of its own, where the test may mount one (root in a container
// that allows it); skipped elsewhere.
class TinyFileSystem {
public:
    TinyFileSystem(const std::filesystem::path& at, const char* options) : at_(at)
    {
        std::filesystem::create_directories(at_);
        mounted_ = mount("tmpfs", at_.c_str(), "tmpfs", 0, options) == 0;
    }
    ~TinyFileSystem()
    {
        if (mounted_)
            umount2(at_.c_str(), MNT_DETACH);
    }
    TinyFileSystem(const TinyFileSystem&) = delete;
    TinyFileSystem& operator=(const TinyFileSystem&) = delete;
    bool Mounted() const { return mounted_; }
    void MakeReadOnly()
    {
        mounted_ = mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0 && mounted_;
    }

    // Fills the free space with a file of its own.
    void Fill() const
    {
        std::ofstream filler(at_ / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

TEST_F(OutputFault, FileSystemFillsDuringTheRun)
{
    // Two pages: the filler takes one, the output gets the other, which holds the header
    // and some of the rows.
    TinyFileSystem tiny(dir_ / "tiny", "size=8k");
    if (!tiny.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    WriteFileBytes(dir_ / "tiny" / "filler", std::string(4096, 'f'));
    const std::filesystem::path output = dir_ / "tiny" / "out.csv";

    const test::WholeRunResult result = Run(output);

    ExpectToldOnce(result, RunFailure::OutputWriteFailed, output);
    // The rows that fitted are whole lines; no half row is left at the end.
    EXPECT_EQ(result.csvFault, "");
    EXPECT_EQ(result.outcomes[0].rowsWritten, static_cast<int>(result.csv.rows.size()));
    EXPECT_GT(result.csv.rows.size(), 0u);
    EXPECT_LT(result.csv.rows.size(), static_cast<std::size_t>(site_.PlaceCount()));
}

TEST_F(OutputFault, ReadOnlyFileSystem)
{
    TinyFileSystem tiny(dir_ / "ro", "size=64k");
    if (!tiny.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    tiny.MakeReadOnly();
    const std::filesystem::path output = dir_ / "ro" / "out.csv";

    const test::WholeRunResult result = Run(output);

    ExpectToldOnce(result, RunFailure::OutputNotCreatable, output);
    EXPECT_EQ(service_.RequestCount(), 0u);
}

TEST(SettingsOnFullDisk, WriteFailsAndTheFileStaysAsItWas)
{
    TempDir dir;
    TinyFileSystem tiny(dir / "db", "size=16k");
    if (!tiny.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const std::filesystem::path ini = dir / "db" / "lmp.ini";
    const std::string before = "[Config]\r\nSort=1\r\nOption1=0\r\nArea=0\r\nSelArea=\r\nCategory=0101\r\n";
    WriteFileBytes(ini, before);
    tiny.Fill();

    EXPECT_THROW(WriteProfileString(ini, "Config", "Category", std::string(8192, '1')), ProfileError);

    EXPECT_EQ(ReadFileBytes(ini), before);
}

} // namespace
} // namespace lumio
