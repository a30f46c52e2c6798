#pragma once
// One export or import step of the handheld's Address Book or Datebook for a HotSync user: the
// table built from the synchronised element and marked against the backup file, written to the
// user's desktop file; or the desktop file read and written into the element. The backup file
// is only read.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sync/PalmUsers.h"

class CCDKTable;
class CElementData;

// A new empty table of the kind ("addr" or "date"); none (with an assertion) for another kind.
std::unique_ptr<CCDKTable> NewPalmTableOfKind(const std::string& kind);
// The table kind of a database ("addr") or calendar ("date"); empty for other items.
std::string PalmTableKindOf(CElementData* element);
// The backup of a desktop file: the extension of its file name replaced by ".BAK", or ".BAK"
// appended when the name has none.
std::string BackupPathOf(const std::string& path);

class CCDKSyncMgr {
public:
    explicit CCDKSyncMgr(std::uint8_t flag);
    virtual ~CCDKSyncMgr();
    CCDKSyncMgr(const CCDKSyncMgr&) = delete;
    CCDKSyncMgr& operator=(const CCDKSyncMgr&) = delete;

    // 2 done, 4 failed.
    virtual std::uint32_t Export(const std::string& kind, const std::string& userName);
    virtual std::uint32_t Import(const std::string& kind, const std::string& userName);

    // 0, 2 no element, 3 no table.
    virtual int BuildLocalTable();
    // 0, 2 no element, 3 no file or it could not be read whole.
    virtual int ReadBackupTable(const CPalmUser& user);
    virtual int ReadCurrentTable(const CPalmUser& user);
    // 0, 3 no table or the write failed.
    virtual int WriteLocalTable(const CPalmUser& user);
    // The current table's ApplyToElement result; 3 no table, 2 no element.
    virtual int ApplyCurrentTable();
    // 0, 3 no local table: each local record marked added, changed or deleted against the backup.
    virtual int MarkChanges();
    virtual std::optional<CPalmUser> FindUser(const std::string& userName);
    virtual CElementData* FindElement(const std::string& kind, bool create);
    virtual bool CurrentFileExists(const CPalmUser& user);
    virtual bool BackupFileExists(const CPalmUser& user);

    CElementData* GetElement() const { return m_element; }
    void SetElement(CElementData* element) { m_element = element; }
    CCDKTable* GetLocalTable() const { return m_localTable.get(); }
    void SetLocalTable(std::unique_ptr<CCDKTable> table);
    CCDKTable* GetBackupTable() const { return m_backupTable.get(); }
    void SetBackupTable(std::unique_ptr<CCDKTable> table);
    CCDKTable* GetCurrentTable() const { return m_currentTable.get(); }
    void SetCurrentTable(std::unique_ptr<CCDKTable> table);
    void ReleaseTables();
    std::uint8_t GetFlag() const { return m_flag; }
    void SetFlag(std::uint8_t flag) { m_flag = flag; }
    // The Datebook file version of the extended request.
    void SetRequestedVersion(std::uint32_t version) { m_requestedVersion = version; }

private:
    std::string DesktopPath(const CPalmUser& user) const;
    int ReadTable(const std::string& path, std::unique_ptr<CCDKTable>& out);

    CElementData* m_element = nullptr;
    std::unique_ptr<CCDKTable> m_currentTable;
    std::unique_ptr<CCDKTable> m_backupTable;
    std::unique_ptr<CCDKTable> m_localTable;
    std::uint8_t m_flag = 0;
    std::optional<std::uint32_t> m_requestedVersion;
};
