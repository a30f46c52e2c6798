#pragma once
// Smart folders: named views of the tree whose members are the items assigned by hand (their
// folder lists hold the name) and the items that the folder's conditions, each a saved search,
// find. One ordered list for the whole program, stored in KV.INI ("Folders", "Folder%d",
// "%sC%d"); activating a folder switches on the selector's filter.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "elements/ElemData.h"
#include "platform/Time.h"
#include "platform/Types.h"

class CSettingsIniFile;
class wxWindow;

// The search filter record a search condition carries (the search builds it).
class CFilterRecord
{
public:
    virtual ~CFilterRecord() = default;
    virtual std::unique_ptr<CFilterRecord> Copy() const = 0;
    // Reads or writes its keys in the section (empty: the one selected).
    virtual void Exchange(CSettingsIniFile& file, const char* section) = 0;
    virtual bool Edit(wxWindow* parent, POINT point) = 0;
    virtual void Describe(std::string& out) const = 0;
    // Runs the search and combines its hits with the filter marks (mode 1 AND, 2 OR, 4 NOT)
    // within the scope (null: the whole tree); false when it did not run.
    virtual bool Evaluate(int mode, CElementData* scope) = 0;
};

class CFolderCondition
{
public:
    enum : uint16_t { OP_AND = 1, OP_OR = 2, OP_NOT = 4, OP_MASK = 7 };
    enum : uint8_t { KIND_NONE = 0, KIND_SEARCH = 1, KIND_MASK = 7, ENABLED = 8 };

    CFolderCondition() = default;
    CFolderCondition(const CFolderCondition& other);
    CFolderCondition& operator=(const CFolderCondition&) = delete;
    ~CFolderCondition();

    void SetType(int kind, unsigned command);
    void Exchange(CSettingsIniFile& file, const char* section);
    bool Edit(wxWindow* parent, POINT point);
    void Describe(std::string& out) const;
    void SetOr();
    void SetAnd();
    void SetNot(bool on);

    int GetKind() const { return m_nKindState & KIND_MASK; }
    bool IsEnabled() const { return (m_nKindState & ENABLED) != 0; }
    void SetEnabled(bool on) { m_nKindState = uint8_t(on ? m_nKindState | ENABLED : m_nKindState & ~ENABLED); }
    uint16_t GetMode() const { return m_nMode; }
    CFilterRecord* GetFilter() const { return m_pFilter.get(); }
    CTime GetFromDate() const { return m_FromDate; }
    CTime GetToDate() const { return m_ToDate; }

private:
    std::unique_ptr<CFilterRecord> m_pFilter;
    CTime m_FromDate;
    CTime m_ToDate;
    uint16_t m_nMode = OP_OR;
    uint8_t m_nKindState = ENABLED;
};

class CFolderData : public std::vector<CFolderCondition*>
{
public:
    explicit CFolderData(const std::string& name = std::string()) : m_strName(name) {}
    CFolderData(const CFolderData&) = delete;
    CFolderData& operator=(const CFolderData&) = delete;
    ~CFolderData();

    void Exchange(CSettingsIniFile& file, const char* section);
    bool EditProperties(bool isNew);
    void DeleteConditions();

    std::string m_strName;
    CElementData::CGuidPath m_Location;
};

// The list and its lock (re-entrant), and the folder the filter was last set to show.
extern std::vector<CFolderData*> theFolderList;
extern std::recursive_mutex theFolderListLock;
extern CFolderData* theActiveFolder;

int FindFolderByName(const std::string& name, int skip = -1);
int IndexOfFolder(const CFolderData* folder);
void GetFolderNames(std::string& out);
int CreateFolder(int index);
int AddFolderByName(const std::string& name, int index);
bool EditFolder(int index);
int DeleteFolder(int index, bool removeFromItems);
void DeleteFolderByName(const std::string& name, bool removeFromItems);
bool MoveFolder(int from, int to);
void DeleteAllFolders();
void CreateFoldersFromNames(const std::string& names);
// Reading: 0 when the file has no "Folders" section.
int ExchangeFolders(CSettingsIniFile& file, const CSettingsIniFile* previous = nullptr);
bool ActivateFolder(CFolderData* folder, CElementData* scope);
// While a folder is activated: its conditions are one search, which keeps its answers to the
// questions about encrypted and damaged files.
bool IsActivatingFolder();
bool IsActiveFilterList(const CFolderData* folder);
void ActivateFolderFilter(CFolderData* folder);
// The folder of that name shown again (a selected context names it); false when there is none.
bool ActivateFolderNamed(const std::string& name, CElementData* scope);

// What the smart folders ask of the program: the filter records of the search, the folder
// properties dialog. Every method is a MAY.
class ISmartFolderHost
{
public:
    virtual ~ISmartFolderHost() = default;
    // MAY: a new filter record for the command (0: a text search); by default none (null).
    virtual std::unique_ptr<CFilterRecord> MakeFilterRecord(unsigned command) { (void)command; return nullptr; }
    // MAY: the properties dialog on the folder; by default cancelled (false).
    virtual bool EditFolderProperties(CFolderData& folder, bool isNew) { (void)folder, (void)isNew; return false; }
    // MAY: the smart-folders pane counts its members anew and repaints; by default there is no pane.
    virtual void RepaintFolderPane(bool recount) { (void)recount; }
};
