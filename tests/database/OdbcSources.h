#pragma once
// A private ODBC set-up for tests: an odbcinst.ini naming SQLite's driver and an odbc.ini with
// two data sources on files in a temporary folder (ODBCSYSINI, ODBCINI), and a table "people"
// with an integer, a real, a text, a date and a text column, and "big" with 65536 numbers.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/CodePage.h"
#include "platform/Odbc.h"

namespace odbc_test {

inline constexpr const char* kDsn = "KvOdbcTest";
inline constexpr const char* kOtherDsn = "KvOtherSource";
inline constexpr const char* kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

inline std::string Accented() { return Utf8ToCodePage("M\xc3\xbcller \xc3\xa9t\xc3\xa9"); }

inline void RunSql(COdbcConnection& connection, const std::string& sql)
{
    COdbcResult result;
    std::string error;
    ASSERT_TRUE(result.Open(connection, sql, error)) << sql << ": " << error;
}

// Makes the folder's ini files and the tables; bigTable adds "big".
inline void MakeSources(const std::filesystem::path& folder, bool bigTable)
{
    // Held loaded, so that what the driver keeps until exit is named by its library.
    ASSERT_NE(dlopen(kSqliteDriver, RTLD_NOW), nullptr);
    std::ofstream(folder / "odbcinst.ini") << "[KvSQLite3]\nDescription=SQLite3\nDriver=" << kSqliteDriver << "\n";
    std::ofstream(folder / "odbc.ini") << "[" << kDsn << "]\nDriver=KvSQLite3\nDatabase=" << (folder / "test.db").string()
                                       << "\n\n[" << kOtherDsn << "]\nDriver=KvSQLite3\nDatabase="
                                       << (folder / "other.db").string() << "\n";
    setenv("ODBCSYSINI", folder.c_str(), 1);
    setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);

    COdbcConnection connection;
    std::string error;
    ASSERT_TRUE(connection.Open(std::string("DSN=") + kDsn + ";", error)) << error;
    RunSql(connection, "create table people (id integer, amount real, name text, born date, note text)");
    RunSql(connection, "insert into people values (1, 2.5, 'Ann', '2024-03-05', 'line one' || char(13) || char(10) || 'line two')");
    RunSql(connection, "insert into people values (2, -7.25, '" + Accented() + "', '1999-12-31', NULL)");
    RunSql(connection, "insert into people values (3, 0, 'x' || char(1) || 'y' || char(23) || 'z', NULL, 'ok')");
    if (bigTable) {
        RunSql(connection, "create table big (n integer)");
        RunSql(connection, "insert into big (n) with recursive c(x) as (select 1 union all select x + 1 from c where x < 65536) select x from c");
    }
}

} // namespace odbc_test
