#pragma once
// Items that stand for files and folders on disk: the file link (one file or folder by its
// path), the folder link (a topic mirroring one folder, its children rebuilt from disk) and the
// file manager (the top of a mirrored tree, watched for changes and keeping its view settings).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "attachments/AttachmentsHost.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

class CAttachmentList;
class CFileManagerData;
struct CScanCounts;

// ---- Path helpers ----------------------------------------------------------------------------

// The name a path shows: its last component ("/" or "\\" separated), the whole path without one;
// a drive root ("C:\\", "C:") shows as "(C:)".
std::string GetPathDisplayName(const std::string& path);
// The path up to its last separator ("/" for a top-level entry, "C:\\" below a drive root);
// empty without a separator.
std::string GetParentFolderPath(const std::string& path);
// The topmost of the item's ancestors of type code 24 (the item itself counts) when it is a
// file manager, else null.
CFileManagerData* GetOwningFileManager(CElementData* item);
// True when the item has no parent or its parent is not of type code 24.
bool IsNotInFileLink(CElementData* item);
// Whether a caption may rename a disk entry: a single name (no separator, not "." or "..",
// not empty).
bool IsValidDiskName(const std::string& name);

// ---- Items for the files of a folder --------------------------------------------------------------


// ---- File link operations that need the attachments ------------------------------------------

// Opens the linked file with the desktop, after the warning for executable files; false when it
// was not started (refused, missing, or the desktop failed).
bool OpenFileLink(CFileLinkData& link);
// The same for any file on disk (the folder views' double click); the user is told of a failure.
bool OpenDiskFile(const std::string& path);
// The file is not found: the tips and the icon show it broken (updates the link's flag).
bool UpdateFileLinkBroken(CFileLinkData& link);

// ---- Folder link -----------------------------------------------------------------------------

class CFolderLinkData : public CCollectionData
{
    KV_DECLARE_SERIAL(CFolderLinkData)

public:
    class CSearchFile;
    class CSearchFolder;

    // Flags byte.
    enum : uint8_t {
        FL_BROKEN = 1u << 0,
        FL_STALE = 1u << 1,
        FL_FOCUS_ON_SHOW = 1u << 2,
        FL_SCANNED_RECURSIVELY = 1u << 3,
    };

    CFolderLinkData();
    CFolderLinkData(const CFolderLinkData& source);
    ~CFolderLinkData() override;

    // ---- Element operations
    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override { return new CFolderLinkData; }
    CFolderLinkData* AsFolderLink() override { return this; }
    bool IsFileManager() const override { return false; }
    std::string GetTypeName() const override { return "Folder Link"; }
    int GetTypeCode() const override { return ET_FILE_LINK; }
    int GetTypeGroup() const override { return EG_CONTAINER; }
    int GetSearchType() const override { return 128; }
    bool CanJoinWith(CElementData* other) override { (void)other; return false; }
    // The commands that move items down a level never move one into a folder link.
    bool CanAcceptMovedChild(CElementData* child) override { (void)child; return false; }
    int32_t GetArchiveSize() override;
    bool IsArchivingVisibleOnly() const override { return true; }
    void ArchiveChildren(CArchive& ar, int version) override;
    void SetCaption(const std::string& text) override;
    bool OnSelectorKey(int key) override;
    // Filled from disk as it opens (outside filter mode).
    void OnExpandedInSelector() override;
    bool IsSameAs(CElementData* other) override;
    int GetKindIcon() override;
    std::string GetIconTip(int icon) override;
    std::string GetInfoText() override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;
    std::string GetDropRefusal(CElementData* dropped, int dropCode) override;
    std::string GetPasteRefusal(const COleDataSource& data, int dropCode) override;
    CElementData* CreateItemsFromData(const COleDataSource& data, int index, UINT format = 0, int mode = 0,
                                      bool exactFormat = false) override;
    CElementData* AcceptElement(CElementData* anchor, CElementData* dropped, int effect) override;
    int DeleteWithConfirm(bool silent) override;
    // Plain text: the subtree as on disk; "Korvane Element": the item as a file manager, with
    // the folder as a file drop beside it; nothing else.
    bool RenderClipboardData(COleDataSource& source, UINT format) override;
    // The right-click menu works through the item's window (none without one).
    bool ShowContextMenu(int x, int y) override;
    // Its numbered contexts load collapsed and refresh the link when restoring opens it.
    CElementContext* NewContext() const override;

    // ---- Folder link operations
    // Sets the folder path (a file manager re-arms its watch too).
    virtual void SetFolderPath(const std::string& path);
    const std::string& GetFolderPath() const { return m_strFolderPath; }
    bool FolderExists() const;
    // True when the folder cannot be listed or holds no entry (hidden ones count).
    bool IsFolderEmpty() const;
    // Brings the children in line with the disk; true when a child was added or removed.
    // force: also when collapsed; expandedOnlyBelow: descend only into expanded folder links;
    // ignoreBusy: also while the busy count is raised.
    bool Refresh(bool force, bool expandedOnlyBelow = false, bool ignoreBusy = false);
    // Collapses an expanded link, or expands a collapsed one and refreshes it (outside filter mode).
    void ToggleExpansion();
    // The last child whose path (folder path, file path or external file path) equals the path
    // (letter case ignored); null when none.
    CElementData* FindChildByPath(const std::string& path) const;
    // Among the visible children, from the last, the first folder link with exactly this caption.
    CFolderLinkData* FindChildFolderByCaption(const std::string& caption) const;

    uint8_t GetLinkFlags() const { return m_nFlags; }
    bool IsBroken() const { return (m_nFlags & FL_BROKEN) != 0; }
    bool IsStale() const { return (m_nFlags & FL_STALE) != 0; }
    bool GetFocusOnShow() const { return (m_nFlags & FL_FOCUS_ON_SHOW) != 0; }
    void SetFocusOnShow(bool on);
    int GetBusyCount() const { return m_nBusy; }

    // ---- File transfers into the folder (answers the target path; empty when refused or failed)
    std::string CopyIntoFolder(const std::string& source, bool move);
    std::string CopyFolderLinkInto(CFolderLinkData* source, bool move);
    // Writes the list's file attachments into the folder, asking before it overwrites; the
    // number written.
    int SaveAttachmentsIntoFolder(CAttachmentList& list);

    // ---- Folder scan for search and import
    // The scan tree's count of entries in scope, -1 when aborted (Escape during a search).
    int Scan(bool recursive, CSearchQuery* search, bool restrictToMarked);
    void DropScanTree(bool children);
    // A search enters the folder's files through the scan tree (FolderScan.cpp): the
    // preparation step builds it, the test searches names and contents, the filter makes items
    // of the hits and drops it.
    bool IsInSearchScope(CSearchQuery* search) override;
    bool MatchesFilter(CSearchQuery* filter) override;
    int SearchStep(CSearchQuery* search, bool markedOnly) override;
    int MatchSearch(CSearchQuery* search) override;
    // The hit entries of the last test.
    int GetSearchHitCount() override;
    bool ApplyFilter(bool apply, CSearchQuery* search) override;
    bool ReportsHitsPerFile() const override { return m_pScanTree != nullptr; }
    void ReleaseSearchData() override;
    // The entries a search visits: the scan's count while a tree stands, else 1 in scope.
    int GetSearchCount(CSearchQuery* search);
    // Adds the tree's entries that the search does not enter.
    void CountExcluded(CSearchQuery& search, CScanCounts& counts) const;
    // Counts while a scan tree stands.
    bool CountUnsearchedEntries(CSearchQuery& search, bool limitToMarked, int& folders, int& files) override;
    // The hits of the scan folder become children (existing ones are marked as hits); with all
    // every entry in scope does.
    void MakeHitItems(const CSearchFolder& folder, bool kindMatch, bool all);
    CSearchFolder* GetScanTree() const { return m_pScanTree.get(); }
    int GetScanResult() const { return m_nScanResult; }
    // Into a topic: the folder import (of a file manager or a folder link below one).
    int ConvertInto(int typeCode, int arg) override;
    int ConvertToTopic();

protected:
    // Raises the busy count for its lifetime.
    struct CBusyScope {
        explicit CBusyScope(CFolderLinkData& l) : link(l) { link.RaiseBusy(); }
        ~CBusyScope() { link.LowerBusy(); }
        CBusyScope(const CBusyScope&) = delete;
        CBusyScope& operator=(const CBusyScope&) = delete;
        CFolderLinkData& link;
    };
    void RaiseBusy() { ++m_nBusy; }
    void LowerBusy() { if (m_nBusy > 0) --m_nBusy; }
    void SetLinkFlag(uint8_t bit, bool on);
    std::string m_strFolderPath;

private:
    bool RefreshLocked(bool force, bool expandedOnlyBelow, bool ignoreBusy);
    void ClearChildHits();
    bool RemoveVanishedChildren(bool force, bool expandedOnlyBelow);
    bool AddNewChildren(bool force, bool expandedOnlyBelow);

    std::unique_ptr<CSearchFolder> m_pScanTree;
    int32_t m_nScanResult = 0;
    std::string m_strLastSearchMask;
    bool m_bScanKindMatch = false;
    int32_t m_nBusy = 0;
    uint8_t m_nFlags = FL_STALE;
};

// ---- File manager ----------------------------------------------------------------------------

class CFileManagerData : public CFolderLinkData
{
    KV_DECLARE_SERIAL(CFileManagerData)

public:
    static constexpr int32_t kDefaultViewMode = 4; // details
    static constexpr int kMaxWatched = 64;

    CFileManagerData();
    CFileManagerData(const CFileManagerData& source);
    ~CFileManagerData() override;

    void Serialize(CArchive& ar) override;
    CElementData* Clone() const override;
    CElementData* CreateSameType() const override { return new CFileManagerData; }
    bool IsFileManager() const override { return true; }
    std::string GetTypeName() const override { return "File Manager"; }
    int32_t GetArchiveSize() override;
    void OnParentChanged() override;
    // Enter finds the links; the check-mark keys as any item; every other key toggles.
    bool OnSelectorKey(int key) override;
    bool IsOperationAllowed(const COperationQuery& query, bool* answered) override;

    void SetFolderPath(const std::string& path) override;
    // Stores both and marks the item changed when either differs.
    void SetViewSettings(int32_t viewMode, uint32_t folderFlags);
    int32_t GetViewMode() const { return m_nViewMode; }
    uint32_t GetFolderFlags() const { return m_nFolderFlags; }
    // The view's saved state, kept as opaque bytes; empty when there is none.
    const std::vector<uint8_t>& GetViewState() const { return m_viewState; }
    void SetViewState(std::vector<uint8_t> state);
    // The subfolder to make current when the next refresh creates it.
    const std::string& GetSelectPath() const { return m_strSelectPath; }
    void SetSelectPath(const std::string& path) { m_strSelectPath = path; }
    void TakeSelectPath() { m_strSelectPath.clear(); }

    // Watches the folder tree anew (one watch per folder); leaves the list when it cannot.
    void WatchFolder();
    void Unwatch();
    int GetWatchIndex() const { return m_nWatchIndex; }
    // Refreshes (not forced) and repaints the Selector when children changed.
    bool RefreshWithWaitCursor();

private:
    friend class CFileManagerWatchList;
    std::string m_strSelectPath;
    int m_nWatchIndex = -1;
    int32_t m_nViewMode = kDefaultViewMode;
    uint32_t m_nFolderFlags = 0;
    std::vector<uint8_t> m_viewState;
};

// The idle check (stage 4): refreshes the first watched file manager whose tree changed.
void CheckFileManagerChanges();
// The kinds made by the factory (codes 60 and 61) and the file link's attachment operations.
void RegisterFileLinks();
