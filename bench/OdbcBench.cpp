// Execute of an ODBC database on 65,535 rows of 6 columns from a SQLite file (SQLite's ODBC
// driver, named by ini files of the benchmark's own in a temporary folder): the time of the
// first run and of a second one that replaces the first result. Run it on one core:
// taskset -c 0 ./odbc_bench

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "database/DatabaseData.h"
#include "database/OdbcDatabase.h"
#include "document/DocData.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "foundation/UtilNumbers.h"
#include "foundation/Threads.h"
#include "platform/Odbc.h"
#include "topics/ElementFactory.h"

namespace {

using Clock = std::chrono::steady_clock;
// Uses the steady clock, so a change of the system time cannot distort a measured span.
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Runs one statement for its effect alone: the result closes when the function returns. A failure
// prints the statement with the driver's message and answers false, which stops the caller's chain
// of statements.
bool Run(COdbcConnection& connection, const std::string& sql)
{
    COdbcResult result;
    std::string error;
    if (result.Open(connection, sql, error))
        return true;
    std::fprintf(stderr, "%s: %s", sql.c_str(), error.c_str());
    return false;
}

} // namespace

int main()
{
    // A writable array, because mkdtemp replaces the X's in place with the name it made.
    char pattern[] = "/tmp/kv-odbc-bench-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const std::filesystem::path folder = pattern;
    std::ofstream(folder / "odbcinst.ini") << "[KvSQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
    std::ofstream(folder / "odbc.ini") << "[KvBench]\nDriver=KvSQLite3\nDatabase=" << (folder / "bench.db").string() << "\n";
    // Both variables must be set before the first connection, as the ODBC driver manager finds its
    // files through them. ODBCSYSINI names the folder that holds odbcinst.ini, ODBCINI the file
    // odbc.ini itself.
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);

    AssertEnabled = false;
    CGlobalData context;
    SetThreadContext(&context);
    SetDecimalSeparatorOverride('.');
    RegisterDocumentModel();
    RegisterForms();
    RegisterDatabases();
    {
        // The block closes this connection before any timing starts; the measured runs name the
        // data source themselves.
        COdbcConnection connection;
        std::string error;
        if (!connection.Open("DSN=KvBench;", error)) {
            std::fprintf(stderr, "%s", error.c_str());
            return 1;
        }
        // The recursive query counts x from 1 to 65,535, one row for each. Row 97, for example,
        // gets the amount 24.25, 'City 0' and a date 97 days after 2000-01-01.
        if (!Run(connection, "create table t (id integer, amount real, name text, city text, born date, note text)") ||
            !Run(connection, "insert into t with recursive c(x) as (select 1 union all select x + 1 from c where x < 65535) "
                             "select x, x * 0.25, 'Name ' || x, 'City ' || (x % 97), "
                             "date('2000-01-01', '+' || (x % 9000) || ' days'), 'Note number ' || x from c"))
            return 1;
    }
    auto* source = static_cast<CDatabaseODBC*>(CreateElementOfType(ET_DATA_SOURCE));
    // Both runs use the same object, so the second time includes replacing the first run's result.
    for (int run = 1; run <= 2; ++run) {
        const auto start = Clock::now();
        const bool connected = source->ExecuteQuery("KvBench", "", "", "", "select * from t");
        const double seconds = Seconds(start);
        std::printf("Execute %d: %d records x %d columns in %.3f s%s\n", run, source->GetRecordCount(),
                    source->GetColumnCount(), seconds, connected ? "" : " (no connection)");
    }
    delete source;
    // With an error code remove_all does not throw, so a folder that cannot be deleted leaves the
    // exit code alone.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
