#include "refdb/jet_import.h"

#include "refdb/refdb.h"
#include "refdb/sqlite_connection.h"

#include <mdbtools.h>

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumio {
namespace {

constexpr std::array<const char*, 4> kTables{"T01_AREA_L", "T02_AREA_M", "T05_CTGR_M", "T06_CTGR_S"};

struct HandleCloser {
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableFreer {
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};
using MdbHandlePtr = std::unique_ptr<MdbHandle, HandleCloser>;
using MdbTablePtr = std::unique_ptr<MdbTableDef, TableFreer>;

// An identifier from the file, quoted so that no name can change the statement.
std::string QuoteIdentifier(std::string_view name)
{
    std::string quoted = "\"";
    for (const char c : name) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

const char* ColumnAffinity(int jetType)
{
    switch (jetType) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return "INTEGER";
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return "NUMERIC";
    default:
        return "TEXT";
    }
}

bool IsTextType(int jetType)
{
    return jetType == MDB_TEXT || jetType == MDB_MEMO;
}

// libmdb hands texts over in the character set its MDB_ICONV setting names, UTF-8
// unless the user's environment says otherwise; this brings them back to UTF-8.
class ToUtf8Recoder {
public:
    explicit ToUtf8Recoder(const char* charset)
    {
        const std::string_view name = charset != nullptr ? charset : "UTF-8";
        if (name == "UTF-8" || name == "utf-8" || name == "UTF8" || name == "utf8")
            return;
        converter_ = iconv_open("UTF-8", charset);
        if (converter_ == reinterpret_cast<iconv_t>(-1))
            throw RefDbError(std::string("cannot convert texts from ") + charset);
    }
    ~ToUtf8Recoder()
    {
        if (converter_ != reinterpret_cast<iconv_t>(-1))
            iconv_close(converter_);
    }
    ToUtf8Recoder(const ToUtf8Recoder&) = delete;
    ToUtf8Recoder& operator=(const ToUtf8Recoder&) = delete;

    std::string Recode(std::string_view text) const
    {
        if (converter_ == reinterpret_cast<iconv_t>(-1))
            return std::string(text);
        iconv(converter_, nullptr, nullptr, nullptr, nullptr);
        std::string out(text.size() * 4 + 4, '\0');
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        while (inLeft > 0) {
            if (iconv(converter_, &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
                break;
            if (errno != EILSEQ && errno != EINVAL)
                break;
            // An unconvertible byte becomes "?", as the code page conversion does.
            ++in;
            --inLeft;
            if (outLeft == 0)
                break;
            *outPtr++ = '?';
            --outLeft;
        }
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t converter_ = reinterpret_cast<iconv_t>(-1);
};

struct BoundColumn {
    std::string name;
    int jetType = 0;
    std::vector<char> buffer;
    int length = 0;
};

void CopyTable(MdbHandle* mdb, const char* tableName, const ToUtf8Recoder& recoder, SqliteConnection& target)
{
    MdbTablePtr table(mdb_read_table_by_name(mdb, const_cast<gchar*>(tableName), MDB_TABLE));
    if (!table)
        return;
    if (mdb_read_columns(table.get()) == nullptr || table->num_cols == 0)
        throw RefDbError(std::string("cannot read the columns of ") + tableName);

    std::vector<BoundColumn> columns(table->num_cols);
    std::string create = "CREATE TABLE " + QuoteIdentifier(tableName) + " (";
    std::string insert = "INSERT INTO " + QuoteIdentifier(tableName) + " VALUES (";
    for (unsigned int i = 0; i < table->num_cols; ++i) {
        const auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        BoundColumn& bound = columns[i];
        bound.name = column->name;
        bound.jetType = column->col_type;
        bound.buffer.assign(mdb->bind_size + 1, '\0');
        mdb_bind_column(table.get(), static_cast<int>(i) + 1, bound.buffer.data(), &bound.length);
        create += (i == 0 ? "" : ", ") + QuoteIdentifier(bound.name) + " " + ColumnAffinity(bound.jetType);
        insert += i == 0 ? "?" : ", ?";
    }
    target.Execute(create + ")");

    SqliteStatement statement = target.Prepare(insert + ")");
    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const BoundColumn& bound = columns[i];
            const int parameter = static_cast<int>(i) + 1;
            if (bound.length > 0) {
                const std::string_view value(bound.buffer.data(), static_cast<std::size_t>(bound.length));
                statement.BindText(parameter, IsTextType(bound.jetType) ? recoder.Recode(value) : std::string(value));
            } else if (IsTextType(bound.jetType)) {
                // libmdb reports a zero-length text like a missing one; both read as "".
                statement.BindText(parameter, {});
            } else {
                statement.BindNull(parameter);
            }
        }
        statement.Step();
        statement.Reset();
    }
}

} // namespace

void ImportJetTables(const std::filesystem::path& path, SqliteConnection& target)
{
    MdbHandlePtr mdb(mdb_open(path.c_str(), MDB_NOFLAGS));
    if (!mdb)
        throw RefDbError(path.string() + ": cannot be read as a Jet database");
    if (mdb_read_catalog(mdb.get(), MDB_TABLE) == nullptr)
        throw RefDbError(path.string() + ": the table catalog cannot be read");
    const ToUtf8Recoder recoder(mdb_target_charset(mdb.get()));

    target.Execute("BEGIN");
    for (const char* tableName : kTables)
        CopyTable(mdb.get(), tableName, recoder, target);
    target.Execute("COMMIT");
}

} // namespace lumio
