#include "platform/Odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr SQLSMALLINT kNameChars = 260;

// What the driver manager and the driver allocate while connecting and keep until exit lies in
// libraries built without frame pointers, so the leak checker of the sanitizer build cannot
// tell it from a leak of ours: it does not check what is allocated during a connect.
class CDriverManagerCall
{
public:
#if defined(__SANITIZE_ADDRESS__)
    CDriverManagerCall() { __lsan_disable(); }
    ~CDriverManagerCall() { __lsan_enable(); }
#else
    CDriverManagerCall() = default;
#endif
    CDriverManagerCall(const CDriverManagerCall&) = delete;
    CDriverManagerCall& operator=(const CDriverManagerCall&) = delete;
};

bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

std::string FromDriver(const SQLCHAR* text, size_t capacity)
{
    size_t length = 0;
    while (length < capacity && text[length] != 0)
        ++length;
    return OdbcTextFromDriver(std::string_view(reinterpret_cast<const char*>(text), length));
}

SQLCHAR* AsSql(std::string& text) { return reinterpret_cast<SQLCHAR*>(text.data()); }

// The diagnostic records of a handle, each message followed by a line break.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    std::string text;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(type, handle, record, state, &native, message,
                                            SQLSMALLINT(std::size(message)), &length);
        if (!Succeeded(rc))
            break;
        text += FromDriver(message, std::size(message));
        text += '\n';
    }
    if (text.empty())
        text = "The data source gave no description of the error.\n";
    return text;
}

} // namespace

void WipeText(std::string& text)
{
    if (!text.empty())
        explicit_bzero(text.data(), text.size());
    text.clear();
}

// ---- environment ------------------------------------------------------------------------------

COdbcEnvironment::COdbcEnvironment()
{
    SQLHENV env = SQL_NULL_HENV;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return;
    if (!Succeeded(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0))) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return;
    }
    m_env = env;
}

COdbcEnvironment::~COdbcEnvironment()
{
    if (m_env)
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
}

std::vector<std::string> COdbcEnvironment::ListDataSources() const
{
    std::vector<std::string> names;
    if (!m_env)
        return names;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLCHAR name[kNameChars] = {};
        SQLCHAR description[kNameChars] = {};
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        const SQLRETURN rc = SQLDataSources(m_env, direction, name, kNameChars, &nameLength, description,
                                             kNameChars, &descriptionLength);
        if (!Succeeded(rc))
            break;
        names.push_back(FromDriver(name, kNameChars));
        direction = SQL_FETCH_NEXT;
    }
    return names;
}

// ---- connection -------------------------------------------------------------------------------

COdbcConnection::COdbcConnection() = default;

COdbcConnection::~COdbcConnection() { Close(); }

bool COdbcConnection::Open(const std::string& connectString, std::string& error)
{
    Close();
    error.clear();
    if (!m_environment.IsValid()) {
        error = "SQLAllocEnv error\n";
        return false;
    }
    [[maybe_unused]] CDriverManagerCall call; // a scope only without the sanitizers
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_DBC, m_environment.GetHandle(), &dbc))) {
        error = Diagnostics(SQL_HANDLE_ENV, m_environment.GetHandle());
        return false;
    }
    m_dbc = dbc;
    std::string text = OdbcDriverFromText(connectString);
    // The driver writes the completed connect string (which holds the password) here.
    SQLCHAR completed[1024] = {};
    SQLSMALLINT completedLength = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, AsSql(text), SQLSMALLINT(text.size()), completed,
                                          SQLSMALLINT(std::size(completed)), &completedLength, SQL_DRIVER_NOPROMPT);
    WipeText(text);
    explicit_bzero(completed, sizeof completed);
    if (!Succeeded(rc)) {
        error = Diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        m_dbc = nullptr;
        return false;
    }
    m_open = true;
    return true;
}

void COdbcConnection::Close()
{
    if (!m_dbc)
        return;
    if (m_open)
        SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = nullptr;
    m_open = false;
}

// ---- result -----------------------------------------------------------------------------------

COdbcResult::~COdbcResult() { Close(); }

bool COdbcResult::Open(COdbcConnection& connection, const std::string& statement, std::string& error)
{
    Close();
    error.clear();
    if (!connection.IsOpen()) {
        error = "The connection is not open.\n";
        return false;
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!Succeeded(SQLAllocHandle(SQL_HANDLE_STMT, connection.GetHandle(), &stmt))) {
        error = Diagnostics(SQL_HANDLE_DBC, connection.GetHandle());
        return false;
    }
    SQLSetStmtAttr(stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_FORWARD_ONLY), 0);
    std::string text = OdbcDriverFromText(statement);
    SQLRETURN rc = SQLExecDirect(stmt, AsSql(text), SQLINTEGER(text.size()));
    // A statement without a result set (SQL_NO_DATA from an update) opens an empty result.
    if (!Succeeded(rc) && rc != SQL_NO_DATA) {
        error = Diagnostics(SQL_HANDLE_STMT, stmt);
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return false;
    }
    SQLSMALLINT count = 0;
    if (!Succeeded(SQLNumResultCols(stmt, &count)))
        count = 0;
    m_stmt = stmt;
    for (SQLSMALLINT i = 1; i <= count; ++i) {
        SQLCHAR name[kNameChars] = {};
        SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        CColumn column;
        if (Succeeded(SQLDescribeCol(stmt, SQLUSMALLINT(i), name, kNameChars, &nameLength, &type, &size,
                                      &decimals, &nullable))) {
            column.name = FromDriver(name, kNameChars);
            column.type = type;
        }
        m_columns.push_back(std::move(column));
    }
    return true;
}

void COdbcResult::Close()
{
    if (m_stmt) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        m_stmt = nullptr;
    }
    m_columns.clear();
    m_error.clear();
}

std::string COdbcResult::GetColumnName(int i) const
{
    return i >= 0 && i < GetColumnCount() ? m_columns[size_t(i)].name : std::string();
}

int COdbcResult::GetColumnType(int i) const
{
    return i >= 0 && i < GetColumnCount() ? m_columns[size_t(i)].type : 0;
}

bool COdbcResult::MoveNext()
{
    if (!m_stmt || m_columns.empty())
        return false;
    const SQLRETURN rc = SQLFetch(m_stmt);
    if (Succeeded(rc))
        return true;
    if (rc != SQL_NO_DATA)
        m_error = Diagnostics(SQL_HANDLE_STMT, m_stmt);
    return false;
}

std::string COdbcResult::GetFieldText(int i)
{
    if (!m_stmt || i < 0 || i >= GetColumnCount())
        return {};
    std::string text;
    SQLCHAR buffer[8192];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(m_stmt, SQLUSMALLINT(i + 1), SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA || !Succeeded(rc) || indicator == SQL_NULL_DATA)
            break;
        const size_t capacity = sizeof buffer - 1;
        const bool truncated =
            rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || size_t(indicator) > capacity);
        text.append(reinterpret_cast<const char*>(buffer), truncated ? capacity : size_t(indicator));
        if (!truncated)
            break;
    }
    return OdbcTextFromDriver(text);
}
