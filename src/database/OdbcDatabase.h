#pragma once
// CDatabaseODBC: a database element whose columns and records come from an SQL statement run
// against an ODBC data source. It is always shown as a grid; between runs it is an ordinary grid
// whose data is saved with the data file.

#include <memory>
#include <string>

#include "database/DatabaseData.h"

class CDataSourceManager;

class CDatabaseODBC : public CDatabaseData
{
    KV_DECLARE_SERIAL(CDatabaseODBC)

public:
    CDatabaseODBC();
    CDatabaseODBC(const CDatabaseODBC& source);
    ~CDatabaseODBC() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override { return new CDatabaseODBC(*this); }
    CElementData* CreateSameType() const override;
    void CopyAttributes(CElementData* other) override;

    std::string GetTypeName() const override { return "Data Source Access Object"; }
    int GetTypeCode() const override { return ET_DATA_SOURCE; }
    int GetKindIcon() override { return 60; }
    void AppendKindStatusIcons(std::string& line) override;
    // The records are the data source's: only Execute changes them.
    bool CanEditData() override { return false; }

    // Connects, replaces the columns and records by the statement's result and disconnects.
    // True when the connection could be made (also when the statement then failed).
    bool ExecuteQuery(const std::string& dataSource, const std::string& databaseFile, const std::string& user,
                      const std::string& password, const std::string& statement);

    CDataSourceManager& GetManager() { return *m_pManager; }
    const CDataSourceManager& GetManager() const { return *m_pManager; }

private:
    std::unique_ptr<CDataSourceManager> m_pManager;
};

// The ODBC database the element is, or null.
CDatabaseODBC* AsDatabaseODBC(CElementData* element);
// Registers the data-source kind with the element factory (part of RegisterDatabases).
void RegisterDataSourceElements();
