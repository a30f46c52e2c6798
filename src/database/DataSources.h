#pragma once
// CDataSourceManager: the connection values and the statement of an ODBC database element, and
// the work on the data source: connect, run the statement, fill the element from the result.
// The connection is open only for one run.

#include <memory>
#include <string>

#include "platform/Archive.h"

class CDatabaseODBC;
class COdbcConnection;
class COdbcResult;

// The most rows one run reads (the most records a database holds).
constexpr int kMaxDataSourceRows = 65535;

class CDataSourceManager : public CObject
{
    KV_DECLARE_SERIAL(CDataSourceManager)

public:
    explicit CDataSourceManager(CDatabaseODBC* owner = nullptr);
    // Copies the five strings; the copy starts disconnected.
    CDataSourceManager(const CDataSourceManager& source, CDatabaseODBC* owner);
    ~CDataSourceManager() override;
    CDataSourceManager(const CDataSourceManager&) = delete;
    CDataSourceManager& operator=(const CDataSourceManager&) = delete;

    void Serialize(CArchive& ar) override;
    void SetOwner(CDatabaseODBC* owner) { m_pOwner = owner; }

    bool Connect(const std::string& dataSource, const std::string& databaseFile, const std::string& user,
                 const std::string& password);
    bool IsConnected() const;
    bool Disconnect();
    bool OpenQuery(const std::string& statement);
    bool IsQueryOpen() const;
    // Builds the owner's columns and records from the open result; false when the rows stopped
    // at kMaxDataSourceRows (the user was told).
    bool FillDatabase();
    std::string GetColumnName(int i) const;
    std::string GetFieldText(int i) const;

    const std::string& GetDataSourceName() const { return m_strDataSource; }
    const std::string& GetUserName() const { return m_strUser; }
    const std::string& GetPassword() const { return m_strPassword; }
    const std::string& GetStatement() const { return m_strStatement; }
    const std::string& GetDatabaseFile() const { return m_strDatabaseFile; }
    void SetDataSourceName(const std::string& name) { m_strDataSource = name; }
    void SetUserName(const std::string& name) { m_strUser = name; }
    void SetPassword(const std::string& password);
    void SetStatement(const std::string& statement);

    // Whether the stored statement came from a data file and has not yet been agreed to in this
    // run of the program.
    bool IsStatementUnconfirmed() const { return m_bStatementFromFile; }
    void ConfirmStatement() { m_bStatementFromFile = false; }

    // The error text of the last failed connect or statement (the data source's own text).
    const std::string& GetLastError() const { return m_strLastError; }

private:
    std::string m_strDataSource;
    std::string m_strUser;
    std::string m_strPassword;
    std::string m_strStatement = "select * from ";
    std::string m_strDatabaseFile;
    std::unique_ptr<COdbcConnection> m_connection;
    std::unique_ptr<COdbcResult> m_result;
    CDatabaseODBC* m_pOwner = nullptr;
    // The values the open connection was made with.
    std::string m_connectedSource, m_connectedFile, m_connectedUser, m_connectedPassword;
    bool m_bStatementFromFile = false;
    std::string m_strLastError;
};

// The connect string of the four values: each non-empty one as its key and its value,
// "DSN=...;DBQ=...;UID=...;PWD=...;", the value in braces when it holds ";", "{" or "=" or
// starts or ends with a blank. Empty, with refusal naming the value, when a value holds "}", a
// line break or a zero byte, which would end or split even a braced value.
std::string BuildConnectString(const std::string& dataSource, const std::string& databaseFile,
                               const std::string& user, const std::string& password, std::string& refusal);

// A field's text as a cell holds it: CR LF becomes CR, the bytes 1, 2, 3 and 23 become blanks.
std::string CleanFieldText(std::string text);
