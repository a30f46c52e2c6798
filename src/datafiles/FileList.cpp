/*
 * Keeps plain pointers to the data-file items and finds them by position, path or loaded state.
 * Each method takes the contents lock for itself, so its answer holds only for the moment of the
 * call. The free functions at the end walk a snapshot instead and ask the list again before they
 * touch an item, so that no contents lock is held while they call into it.
 */
#include "datafiles/FileList.h"

#include <algorithm>

#include "datafiles/FileData.h"
#include "datafiles/FileDataInternal.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"

CFileList theFileList;

// The list does not own its items: each must have left through Remove before this runs.
CFileList::~CFileList()
{
    ASSERT(m_items.empty());
}

void CFileList::Add(CFileData* item)
{
    std::lock_guard<std::mutex> guard(m_contents);
    // An item joins the list once, however often it joins the tree.
    if (std::find(m_items.begin(), m_items.end(), item) == m_items.end())
        m_items.push_back(item);
}

void CFileList::Remove(CFileData* item)
{
    std::lock_guard<std::mutex> guard(m_contents);
    auto it = std::find(m_items.begin(), m_items.end(), item);
    if (it != m_items.end())
        m_items.erase(it);
}

bool CFileList::Contains(const CFileData* item)
{
    std::lock_guard<std::mutex> guard(m_contents);
    return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

CFileList::POSITION CFileList::FindByPath(const std::string& path, POSITION after)
{
    if (path.empty())
        return 0;
    std::string full = path;
    MakeAbsolutePath(full);
    std::lock_guard<std::mutex> guard(m_contents);
    // A position is also the index of the item after it: with after = 2 the search starts at index
    // 2, and a match there returns 3.
    for (std::size_t i = after; i < m_items.size(); ++i)
        if (SameDataPath(m_items[i]->GetFullPath(), full))
            return i + 1;
    return 0;
}

CFileData* CFileList::FindLoaded(const std::string& path)
{
    // The guard ends with each turn because FindByPath takes the same non-recursive mutex. The
    // list may shrink in between, hence the new test of p against the size.
    for (POSITION p = FindByPath(path, 0); p != 0; p = FindByPath(path, p)) {
        std::lock_guard<std::mutex> guard(m_contents);
        if (p <= m_items.size() && m_items[p - 1]->IsLoaded())
            return m_items[p - 1];
    }
    return nullptr;
}

CFileList::POSITION CFileList::GetNext(POSITION position, bool loadedOnly)
{
    std::lock_guard<std::mutex> guard(m_contents);
    for (std::size_t i = position; i < m_items.size(); ++i)
        if (!loadedOnly || m_items[i]->IsLoaded())
            return i + 1;
    return 0;
}

CFileData* CFileList::GetFile(POSITION position)
{
    std::lock_guard<std::mutex> guard(m_contents);
    return position != 0 && position <= m_items.size() ? m_items[position - 1] : nullptr;
}

std::vector<CFileData*> CFileList::Snapshot()
{
    std::lock_guard<std::mutex> guard(m_contents);
    return m_items;
}

std::size_t CFileList::GetCount()
{
    std::lock_guard<std::mutex> guard(m_contents);
    return m_items.size();
}

CFileData* FindOpenFile(const std::string& path, bool loadedOnly, const CFileData* except)
{
    std::string full = path;
    MakeAbsolutePath(full);
    for (CFileData* item : theFileList.Snapshot()) {
        // The snapshot may hold an item being destroyed; it leaves the list first.
        if (item == except || !theFileList.Contains(item))
            continue;
        // Without loadedOnly, an item that is not loaded matches too.
        if ((!loadedOnly || item->IsLoaded()) && SameDataPath(item->GetFullPath(), full))
            return item;
    }
    return nullptr;
}

bool HasDataFileBelow(const CElementData* topic, bool loadedOnly)
{
    // Contains stands before the calls on item, so one found gone from the list is not
    // dereferenced.
    for (CFileData* item : theFileList.Snapshot())
        if (item != topic && theFileList.Contains(item) && (!loadedOnly || item->IsLoaded()) && item->IsBelow(topic))
            return true;
    return false;
}

void RefreshFileSizeWarnings()
{
    for (CFileData* item : theFileList.Snapshot()) {
        if (!theFileList.Contains(item) || !item->IsLoaded() || item->GetPathString().empty())
            continue;
        // A file being saved gets its mark from the save.
        CElementLocker lock(item);
        if (lock.Lock(100))
            item->UpdateSizeLimitFlag();
    }
}
