#pragma once
// The list of every data-file item in existence.
//
// Lock order, everywhere: the save lock, then the list's lock, then an item's element lock.
// The list's lock (GetLock) orders whole-file work such as closing and picking files to save.
// Lookups use a short lock of their own that is never held while another lock is awaited, so
// they may be called while an item is locked (opening a file, reporting an error).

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

// Whether a data-file item other than the topic lies below it (only loaded ones with loadedOnly).
bool HasDataFileBelow(const CElementData* topic, bool loadedOnly);

// Checks every loaded data file that has a path against the maximum file size again, setting
// or clearing its too-large mark.
void RefreshFileSizeWarnings();
