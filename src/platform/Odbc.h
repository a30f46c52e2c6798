#pragma once
// A thin layer on unixODBC: an environment that lists the data sources, a connection opened with a
// connect string and no prompt, and a forward-only result of one statement read as text. Text
// goes to and from the driver as UTF-8 and is held here in the system code page. Failures are
// answered as false with the driver's diagnostic text.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The layer's text conversions: the system code page to the driver's UTF-8 and back (OdbcText.cpp,
// apart from the driver manager's headers, whose type names clash with ours). The narrow calls
// carry UTF-8: the driver manager would turn wide text into Latin-1 for a driver without wide
// calls (SQLite's).
std::string OdbcDriverFromText(const std::string& text);
std::string OdbcTextFromDriver(std::string_view utf8);

// Sets every byte of the text to 0 before it is released (passwords, connect strings).
void WipeText(std::string& text);

class COdbcEnvironment
{
public:
    COdbcEnvironment();
    ~COdbcEnvironment();
    COdbcEnvironment(const COdbcEnvironment&) = delete;
    COdbcEnvironment& operator=(const COdbcEnvironment&) = delete;

    bool IsValid() const { return m_env != nullptr; }
    // The names of the system's and the user's data sources in the driver manager's order; stops
    // at the first answer that is neither success nor success with information.
    std::vector<std::string> ListDataSources() const;
    void* GetHandle() const { return m_env; }

private:
    void* m_env = nullptr;
};

class COdbcConnection
{
public:
    COdbcConnection();
    ~COdbcConnection();
    COdbcConnection(const COdbcConnection&) = delete;
    COdbcConnection& operator=(const COdbcConnection&) = delete;

    // Connects without a prompt; the connect string is wiped from the layer's own buffers.
    bool Open(const std::string& connectString, std::string& error);
    void Close();
    bool IsOpen() const { return m_open; }
    void* GetHandle() const { return m_dbc; }

private:
    COdbcEnvironment m_environment;
    void* m_dbc = nullptr;
    bool m_open = false;
};

class COdbcResult
{
public:
    COdbcResult() = default;
    ~COdbcResult();
    COdbcResult(const COdbcResult&) = delete;
    COdbcResult& operator=(const COdbcResult&) = delete;

    // Runs the statement on the open connection and positions before its first row.
    bool Open(COdbcConnection& connection, const std::string& statement, std::string& error);
    void Close();
    bool IsOpen() const { return m_stmt != nullptr; }

    int GetColumnCount() const { return int(m_columns.size()); }
    // Name and SQL data type of column i (0-based); empty and 0 outside.
    std::string GetColumnName(int i) const;
    int GetColumnType(int i) const;

    // Moves to the next row; false at the end of rows or on an error (then GetLastError).
    bool MoveNext();
    // The value of field i of the current row as text; a NULL value is an empty text.
    std::string GetFieldText(int i);
    const std::string& GetLastError() const { return m_error; }

private:
    struct CColumn {
        std::string name;
        int type = 0;
    };
    void* m_stmt = nullptr;
    std::vector<CColumn> m_columns;
    std::string m_error;
};

// The SQL data types the layer names (the ODBC values).
enum : int {
    ODBC_SQL_NUMERIC = 2,
    ODBC_SQL_DECIMAL = 3,
    ODBC_SQL_INTEGER = 4,
    ODBC_SQL_SMALLINT = 5,
    ODBC_SQL_FLOAT = 6,
    ODBC_SQL_REAL = 7,
    ODBC_SQL_DOUBLE = 8,
    ODBC_SQL_TYPE_DATE = 91,
};
