#pragma once
// The same rows as the benchmark database sorted by the sqlite3 program (in memory), for a figure
// beside the benchmark's own: numbers and prices as numbers, the rest as text, texts without case.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchDatabase.h"

// Milliseconds sqlite3 takes to write the rows into a new table in the order orderBy (columns
// c1..c10, left to right); negative when sqlite3 is missing or answers no time.
inline double SqliteSortMilliseconds(int records, const std::string& orderBy)
{
    const std::filesystem::path script = std::filesystem::temp_directory_path() / "kv_bench_sort.sql";
    {
        std::ofstream sql(script);
        sql << "CREATE TABLE t(";
        for (int g = 1; g <= kBenchColumnCount; ++g) {
            const int kind = kBenchColumns[g - 1].kind;
            const bool number = kind == FK_NUMERIC || kind == FK_CURRENCY || kind == FK_CHECK;
            sql << (g > 1 ? ", " : "") << 'c' << g << (number ? " REAL" : " TEXT COLLATE NOCASE");
        }
        sql << ");\nBEGIN;\n";
        for (int r = 0; r < records; ++r) {
            sql << "INSERT INTO t VALUES(";
            for (int g = 1; g <= kBenchColumnCount; ++g)
                sql << (g > 1 ? ", '" : "'") << BenchCellText(kBenchColumns[g - 1].kind, r, g) << '\'';
            sql << ");\n";
        }
        sql << "COMMIT;\n.timer on\nCREATE TABLE s AS SELECT * FROM t ORDER BY " << orderBy << ";\n";
    }
    const std::string command = "sqlite3 :memory: < '" + script.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = -1;
    if (pipe) {
        char line[256];
        while (std::fgets(line, sizeof line, pipe))
            if (std::sscanf(line, "Run Time: real %lf", &seconds) == 1)
                break;
        while (std::fgets(line, sizeof line, pipe)) {
        }
        pclose(pipe);
    }
    std::filesystem::remove(script);
    return seconds < 0 ? -1 : seconds * 1000.0;
}

// "sqlite3 sorts the same rows in N ms" or why there is no figure.
inline void PrintSqliteSort(int records, const std::string& orderBy)
{
    const double ms = SqliteSortMilliseconds(records, orderBy);
    if (ms < 0)
        std::printf("sqlite3 gave no time (is the sqlite3 program installed?)\n");
    else
        std::printf("sqlite3 sorts the same rows in %.0f ms\n", ms);
}
