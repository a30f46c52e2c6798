#pragma once
// CPalmGate: the program's half of the conduit's two steps for the handheld's Address Book or
// Datebook. Step 1 writes the program's data into the desktop file, marked against the conduit's
// backup file; step 2 makes the program's data equal to the desktop file the conduit left. The
// address-book and datebook gates supply the target item, the table kind and the conversions.
//
// Operations answering 0/1 answer 0 on success; the steps answer the conduit's 2 (done) or 4.

#include <cstdint>
#include <memory>
#include <string>

#include "sync/PalmTableLib.h"

class CArchive;
class CElementData;

class CPalmGate
{
public:
    CPalmGate() = default;
    CPalmGate(const CPalmGate&) = delete;
    CPalmGate& operator=(const CPalmGate&) = delete;
    virtual ~CPalmGate();

    virtual std::uint32_t WritePalmFile(const std::string& fileName);
    virtual std::uint32_t ReadPalmFile(const std::string& fileName);
    // The file name up to its extension (a "." after the last "/"), then ".BAK".
    virtual std::string GetBackupFileName() const;
    virtual bool HasTarget();
    virtual void SetFileName(const std::string& fileName) { m_fileName = fileName; }
    virtual std::string GetFileName() const { return m_fileName; }
    // The handheld's database or calendar; null when there is none (nothing is created).
    virtual CElementData* GetTarget() = 0;
    virtual void ClearSyncFlag();

    bool IsTargetNew() const { return m_targetNew; }

protected:
    virtual int DeleteAllCategories();
    virtual int OpenAndPurge(const std::string& fileName);
    virtual int CopyCategoriesFromBackup();
    virtual int ImportTable() = 0;
    virtual int FillTable() = 0;
    // A record object bound to nothing yet; null when none could be made.
    virtual std::unique_ptr<TableLib::CBaseRecord> CreateRecord(TableLib::CBaseTable& table) = 0;
    virtual std::unique_ptr<TableLib::CBaseTable> CreateTable() = 0;
    // The backup file read anew; null when it cannot be read whole.
    virtual TableLib::CBaseTable* OpenBackupTable();
    virtual TableLib::CCategoryMgr* GetBackupCategoryManager();
    virtual TableLib::CCategoryMgr* GetCategoryManager();
    virtual bool IsFirstSync();
    virtual void MarkSynced();
    virtual bool CheckSyncState();
    virtual void RemoveFiles();
    virtual bool BackupExists();
    virtual int AppendRecordCopy(TableLib::CBaseTable* table, const TableLib::CBaseRecord* record);
    virtual int MakeRecordIdsUnique();
    virtual int MarkChanges();

    std::unique_ptr<TableLib::CBaseTable> m_table; // the working table of a step
    bool m_targetNew = false;
    std::string m_fileName;
    std::unique_ptr<TableLib::CBaseTable> m_backup;
};

// Reads the image of a handheld table that older data files keep inside a database or calendar
// record (a byte array holding a whole desktop file) into the table; 0/1. The bytes are always
// consumed.
int ArchivePalmTable(TableLib::CBaseTable** table, CArchive& ar);
