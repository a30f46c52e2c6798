/*
 * Runs one ODBC statement for a database element: the connection values are joined into a connect
 * string, the connection is opened, the statement is run, and its result becomes columns and
 * records. The steps depend on that order: OpenQuery fails without a connection, and FillDatabase
 * does nothing without an open result. The result lives beside the connection it was opened on,
 * and Disconnect drops both. A failed connect or statement leaves its text as the last error and
 * is shown to the user in a message box.
 */
#include "database/DataSources.h"

#include <vector>

#include "database/ColumnData.h"
#include "database/OdbcDatabase.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/WaitCursor.h"
#include "platform/Odbc.h"

KV_IMPLEMENT_SERIAL(CDataSourceManager, CObject, 0)

namespace {

// Format 'W': the database file and the password follow the statement.
constexpr int kVersionDatabaseFile = 87;

constexpr const char* kConnectFailed = "Please check data source properties and try to execute the statement again.";
constexpr const char* kStatementFailed = "Please check the SQL statement and try to execute it again.";

// A range test, because the standard ODBC codes from NUMERIC (2) to DOUBLE (8) are contiguous; a
// code outside them, such as a date's, makes a text column.
bool IsNumberType(int sqlType) { return sqlType >= ODBC_SQL_NUMERIC && sqlType <= ODBC_SQL_DOUBLE; }

bool BreaksConnectValue(const std::string& value)
{
    // The length 4 keeps the zero byte in the search set; without it the string would end before
    // that byte.
    return value.find_first_of(std::string("}\r\n\0", 4)) != std::string::npos;
}

// Some drivers (SQLite's among them) read braces as part of the value, so only a value that
// could end or split a plain one is braced.
bool NeedsBraces(const std::string& value)
{
    // front() and back() need a non-empty value; BuildConnectString skips empty ones before it
    // asks.
    return value.find_first_of(";{=") != std::string::npos || value.front() == ' ' || value.back() == ' ';
}

} // namespace

// An empty return is not a failure by itself, as four empty values give it too; only a non-empty
// refusal tells. Source "Sales" with user "a;b" and nothing else gives "DSN=Sales;UID={a;b};".
std::string BuildConnectString(const std::string& dataSource, const std::string& databaseFile,
                               const std::string& user, const std::string& password, std::string& refusal)
{
    // The values are held by reference, so the table is good only while the caller's strings live.
    struct Part {
        const char* key;
        const std::string& value;
        const char* name;
    };
    const Part parts[] = {{"DSN", dataSource, "data source name"},
                          {"DBQ", databaseFile, "database file"},
                          {"UID", user, "user name"},
                          {"PWD", password, "password"}};
    refusal.clear();
    std::string text;
    for (const Part& part : parts) {
        if (part.value.empty())
            continue;
        if (BreaksConnectValue(part.value)) {
            WipeText(text);
            refusal = std::string("The ") + part.name +
                      " holds a \"}\", a line break or a zero byte, which cannot be given to the data source.";
            return {};
        }
        text += part.key;
        text += '=';
        text += NeedsBraces(part.value) ? "{" + part.value + "}" : part.value;
        text += ';';
    }
    return text;
}

// Only the pair CR LF is joined; a lone CR or a lone LF stays as it is. The text "a", CR, LF, "b",
// byte 2 comes out as "a", CR, "b", blank, so the result is never longer than the input and the
// reserve suffices.
std::string CleanFieldText(std::string text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += '\r';
            ++i;
            continue;
        }
        out += (c == 1 || c == 2 || c == 3 || c == 23) ? ' ' : c;
    }
    return out;
}

// ---- construction ----------------------------------------------------------------------------

CDataSourceManager::CDataSourceManager(CDatabaseODBC* owner) : m_pOwner(owner) {}

// The from-file mark goes along with the statement, so copying an element does not count as
// agreeing to its statement.
CDataSourceManager::CDataSourceManager(const CDataSourceManager& source, CDatabaseODBC* owner)
    : m_strDataSource(source.m_strDataSource),
      m_strUser(source.m_strUser),
      m_strPassword(source.m_strPassword),
      m_strStatement(source.m_strStatement),
      m_strDatabaseFile(source.m_strDatabaseFile),
      m_pOwner(owner),
      m_bStatementFromFile(source.m_bStatementFromFile)
{
}

CDataSourceManager::~CDataSourceManager()
{
    // After a connect the password is held twice, as the stored value and as the one the
    // connection was made with; Disconnect wipes the second, the next line the first.
    Disconnect();
    WipeText(m_strPassword);
}

void CDataSourceManager::SetPassword(const std::string& password)
{
    // GetPassword hands out a reference to the member; without this test, setting the password to
    // itself would wipe the argument before it is copied.
    if (password == m_strPassword)
        return;
    WipeText(m_strPassword);
    m_strPassword = password;
}

void CDataSourceManager::SetStatement(const std::string& statement)
{
    // Only a different text clears the from-file mark; running a loaded statement unchanged keeps
    // it until ConfirmStatement.
    if (statement != m_strStatement)
        m_bStatementFromFile = false;
    m_strStatement = statement;
}

// ---- storage ---------------------------------------------------------------------------------

void CDataSourceManager::Serialize(CArchive& ar)
{
    // From format 87 on an empty string is written in the password's place, because reading takes
    // two strings after the statement.
    if (ar.IsStoring()) {
        ar << m_strDataSource << m_strUser << m_strStatement;
        // The password never goes into a data file.
        if (GetWriteVersion() >= kVersionDatabaseFile)
            ar << m_strDatabaseFile << std::string();
        return;
    }
    ar >> m_strDataSource >> m_strUser >> m_strStatement;
    // Older formats carry neither value, so both are emptied first; otherwise an object loaded a
    // second time would keep its earlier ones.
    m_strDatabaseFile.clear();
    WipeText(m_strPassword);
    if (GetReadVersion() >= kVersionDatabaseFile)
        ar >> m_strDatabaseFile >> m_strPassword;
    m_bStatementFromFile = true;
}

// ---- connection ------------------------------------------------------------------------------

bool CDataSourceManager::Connect(const std::string& dataSource, const std::string& databaseFile,
                                 const std::string& user, const std::string& password)
{
    // Compared with the values the connection was made with, not with the stored ones, which the
    // setters may have changed since.
    if (IsConnected() && dataSource == m_connectedSource && databaseFile == m_connectedFile &&
        user == m_connectedUser && password == m_connectedPassword)
        return true;
    Disconnect();
    m_strLastError.clear();
    std::string refusal;
    std::string connectString = BuildConnectString(dataSource, databaseFile, user, password, refusal);
    if (!refusal.empty()) {
        m_strLastError = refusal;
        SafeMessageBox(refusal, Msg::Ok | Msg::IconStop);
        return false;
    }
    m_connection = std::make_unique<COdbcConnection>();
    std::string error;
    const bool opened = m_connection->Open(connectString, error);
    // Wiped before the outcome is looked at, so that success and failure are both covered.
    WipeText(connectString);
    if (!opened) {
        m_connection.reset();
        m_strLastError = error;
        SafeMessageBox(error + kConnectFailed, Msg::Ok);
        return false;
    }
    // Reached only after a successful open: a failed connect leaves the stored values as they
    // were.
    m_connectedSource = dataSource;
    m_connectedFile = databaseFile;
    m_connectedUser = user;
    m_connectedPassword = password;
    m_strDataSource = dataSource;
    m_strDatabaseFile = databaseFile;
    m_strUser = user;
    SetPassword(password);
    return true;
}

bool CDataSourceManager::IsConnected() const { return m_connection && m_connection->IsOpen(); }

bool CDataSourceManager::Disconnect()
{
    // The result goes before the connection it was opened on. With nothing open this does no harm,
    // and the return is true in either case.
    m_result.reset();
    m_connection.reset();
    m_connectedSource.clear();
    m_connectedFile.clear();
    m_connectedUser.clear();
    WipeText(m_connectedPassword);
    return true;
}

bool CDataSourceManager::OpenQuery(const std::string& statement)
{
    // An empty argument runs the stored statement; a non-empty one is stored even when there is no
    // connection.
    if (!statement.empty())
        SetStatement(statement);
    if (!IsConnected())
        return false;
    // Assigning the new object closes an earlier result, so after a failure no old result is left
    // open. The connection stays, and a corrected statement can be run on it.
    m_result = std::make_unique<COdbcResult>();
    std::string error;
    if (!m_result->Open(*m_connection, m_strStatement, error)) {
        m_result.reset();
        m_strLastError = error;
        SafeMessageBox(error + kStatementFailed, Msg::Ok);
        return false;
    }
    return true;
}

bool CDataSourceManager::IsQueryOpen() const { return m_result && m_result->IsOpen(); }

std::string CDataSourceManager::GetColumnName(int i) const
{
    return IsQueryOpen() ? m_result->GetColumnName(i) : std::string("ERROR");
}

std::string CDataSourceManager::GetFieldText(int i) const
{
    return IsQueryOpen() ? m_result->GetFieldText(i) : std::string("ERROR");
}

// ---- fill ------------------------------------------------------------------------------------

bool CDataSourceManager::FillDatabase()
{
    // True means only that the rows were not cut off, so it is also the answer when there is
    // nothing to fill from.
    if (!m_pOwner || !IsQueryOpen())
        return true;
    COurWaitCursor wait;
    const int columnCount = m_result->GetColumnCount();
    // Indexed like the result's columns; an entry may be null when no column was made, and the
    // fill below skips it.
    std::vector<CColumnData*> columns;
    columns.reserve(size_t(columnCount));
    for (int i = 0; i < columnCount; ++i) {
        const int kind = IsNumberType(m_result->GetColumnType(i)) ? FK_NUMERIC : FK_TEXT;
        // Each new column goes to child index 0: the result's columns read left to right.
        columns.push_back(m_pOwner->AddColumn(kind, m_result->GetColumnName(i), false));
    }
    // The rows are read first so that the records are made in one step.
    std::vector<std::vector<std::string>> rows;
    bool capped = false;
    while (m_result->MoveNext()) {
        // Tested after a row was fetched: exactly 65535 rows are not reported as cut off, the
        // 65536th sets the flag.
        if (int(rows.size()) == kMaxDataSourceRows) {
            capped = true;
            break;
        }
        std::vector<std::string>& row = rows.emplace_back();
        row.reserve(size_t(columnCount));
        for (int i = 0; i < columnCount; ++i)
            row.push_back(CleanFieldText(m_result->GetFieldText(i)));
    }
    // An error in the middle of reading is reported, but the rows read up to then are still
    // stored.
    if (!m_result->GetLastError().empty()) {
        m_strLastError = m_result->GetLastError();
        SafeMessageBox(m_strLastError + kStatementFailed, Msg::Ok);
    }
    // A result without rows still leaves its columns in the element.
    if (!rows.empty() && columnCount > 0) {
        m_pOwner->LockRedraw();
        // Records inserted at index 0 one after the other: row r is cell r, the first row on top.
        if (m_pOwner->InsertRecords(0, int(rows.size()), false, true)) {
            for (int i = 0; i < columnCount; ++i) {
                if (!columns[size_t(i)])
                    continue;
                for (size_t r = 0; r < rows.size(); ++r)
                    columns[size_t(i)]->SetCellTextValue(int(r), rows[r][size_t(i)]);
            }
        }
        m_pOwner->UnlockRedraw();
    }
    if (capped)
        SafeMessageBox("The data source answered more than 65535 rows; only the first 65535 were read.",
                       Msg::Ok | Msg::IconExclamation);
    return !capped;
}
