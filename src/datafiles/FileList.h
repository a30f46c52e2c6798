#pragma once
// The list of every data-file item in existence, and the saving threads.
//
// Lock order, everywhere: the save lock, then the list's lock, then an item's element lock.
// The list's lock (GetLock) orders whole-file work such as closing and picking files to save.
// Lookups use a short lock of their own that is never held while another lock is awaited, so
// they may be called while an item is locked (opening a file, reporting an error).

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Threads.h"

class CElementData;
class CFileData;

class CFileList
{
public:
    using POSITION = std::size_t; // 0 for none; index + 1 otherwise

    CFileList() = default;
    ~CFileList();
    CFileList(const CFileList&) = delete;
    CFileList& operator=(const CFileList&) = delete;

    CKVMutex& GetLock() { return m_lock; }

    void Add(CFileData* item);
    void Remove(CFileData* item);
    bool Contains(const CFileData* item);

    // First item after 'after' whose full path equals path (made absolute first).
    POSITION FindByPath(const std::string& path, POSITION after = 0);
    CFileData* FindLoaded(const std::string& path);
    POSITION GetNext(POSITION position, bool loadedOnly);
    CFileData* GetFile(POSITION position);
    std::vector<CFileData*> Snapshot();
    std::size_t GetCount();

private:
    CKVMutex m_lock;
    std::mutex m_contents;
    std::vector<CFileData*> m_items;
};

extern CFileList theFileList;

// A loaded data-file item other than except whose full path is path, or null.
CFileData* FindOpenFile(const std::string& path, bool loadedOnly, const CFileData* except = nullptr);

// ---- Saving threads ----

// One lock for whole-file work (background saving, backups, mail receiving, synchronisation).
CKVMutex& GetSaveLock();

// Base of the workers that read or write data files or mail.
class ThGenericSaving : public ThKvw
{
public:
    ThGenericSaving(); // on the user-interface thread: takes the automatic-save marker
    bool InitInstance() override;
    int ExitInstance() override;

    bool GetSaveMode() const { return m_saveMode; }
    void SetPriority(int niceValue);

private:
    bool m_saveMode;
    std::atomic<int> m_tid{0};
};

// The calling worker of this family; null on the user-interface thread.
ThGenericSaving* GetCurrentDataThread();
bool IsSavingThreadRunning();
void TraceActiveSavingThreads();
// When element is locked: raises every saving thread's priority and answers true.
bool RaiseSavingPriority(CElementData* element);
// Set while an automatic save runs on a saving thread.
bool IsBackgroundAutoSaveRunning();

class ThSaveFile : public ThGenericSaving
{
public:
    ThSaveFile(CElementData* scope, bool wholeScope);
    int32_t GetResultCode() const { return m_resultCode.load(); }

protected:
    int Run() override;

private:
    std::atomic<int32_t> m_resultCode{0};
    CElementData* m_scope;
    bool m_wholeScope;
};
