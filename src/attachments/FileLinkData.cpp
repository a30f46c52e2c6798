/*
 * Keeps folder links in step with folders on disk. Refresh takes the lock, and RefreshLocked first
 * removes children whose entries have vanished and then adds items for new entries, calling
 * Refresh again for subfolders. Expanding a link, restoring a saved display context and asking for
 * the info text all lead to a refresh. Renaming and deleting go the other way: the disk is changed
 * first, and the tree follows only when that succeeded.
 */
#include "attachments/FileLinkData.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <unordered_set>

#include "app/ExternalRequests.h"
#include "attachments/AttachmentsHost.h"
#include "attachments/FolderScan.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/CodePage.h"
#include "platform/CompactInt.h"

KV_IMPLEMENT_SERIAL(CFolderLinkData, CCollectionData, 0)

namespace {

bool IsFilterMode() { return ElementsHost().application.Get().IsFilterModeOn(); }

// stat follows symbolic links, so a link to a directory counts as a directory; an empty path does
// not.
bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Adds a slash only where one is needed: "/home" and "a" give "/home/a", "/" and "a" give "/a". An
// empty folder gives the bare name.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    std::string path = folder;
    if (!path.empty() && !IsPathSeparator(path.back()))
        path += '/';
    return path + name;
}

// The path by which a child stands for a disk entry.
std::string ChildPath(CElementData* child)
{
    if (CFolderLinkData* folder = child->AsFolderLink())
        return folder->GetFolderPath();
    if (auto* link = dynamic_cast<CFileLinkData*>(child))
        return link->GetPath();
    return child->GetExternalFilePath();
}

// Folder links on the way down a refresh, by device and inode, so that a link that leads back
// up the tree is not descended into; the depth is bounded as well.
constexpr int kMaxRefreshDepth = 32;
struct CRefreshPathGuard {
    struct Entry {
        dev_t dev;
        ino_t ino;
    };
    // One stack for each thread, shared by the nested guards of one descent; refreshes on other
    // threads do not see its entries.
    static thread_local std::vector<Entry> t_stack;
    bool entered = false;
    explicit CRefreshPathGuard(const std::string& folder)
    {
        struct stat st {};
        // entered stays false when the folder cannot be examined, when 32 folders are already on
        // the stack, or when this folder is one of them. RefreshLocked then stops.
        if (::stat(folder.c_str(), &st) != 0 || int(t_stack.size()) >= kMaxRefreshDepth)
            return;
        for (const Entry& e : t_stack)
            if (e.dev == st.st_dev && e.ino == st.st_ino)
                return;
        t_stack.push_back({st.st_dev, st.st_ino});
        entered = true;
    }
    ~CRefreshPathGuard()
    {
        // Guards are locals of nested calls, so the last entry is this guard's own. One that
        // pushed nothing must not remove its caller's entry.
        if (entered)
            t_stack.pop_back();
    }
    CRefreshPathGuard(const CRefreshPathGuard&) = delete;
    CRefreshPathGuard& operator=(const CRefreshPathGuard&) = delete;
};
thread_local std::vector<CRefreshPathGuard::Entry> CRefreshPathGuard::t_stack;

} // namespace



// ---- Path helpers ------------------------------------------------------------------------------

std::string GetPathDisplayName(const std::string& path)
{
    // "C:" and "C:\" both give "(C:)". A path of that shape without a letter in front is handled
    // like an ordinary one.
    const bool driveRoot = (path.size() == 3 && path[1] == ':' && path[2] == '\\') || (path.size() == 2 && path[1] == ':');
    if (driveRoot && std::isalpha(static_cast<unsigned char>(path[0])))
        return std::string("(") + path[0] + ":)";
    std::string trimmed = path;
    // Trailing separators go first, so that "/home/a/" gives "a" and not an empty name.
    while (trimmed.size() > 1 && IsPathSeparator(trimmed.back()))
        trimmed.pop_back();
    const size_t cut = trimmed.find_last_of("/\\");
    return cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
}

// "/home/a" gives "/home", "/a" gives "/", "C:\x" gives "C:\", and a path without a separator
// gives an empty string. A trailing separator is not skipped: "/home/a/" gives "/home/a".
std::string GetParentFolderPath(const std::string& path)
{
    const size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos)
        return std::string();
    if (cut == 2 && path.size() > 1 && path[1] == ':')
        return path.substr(0, 3);
    if (cut == 0)
        return path.substr(0, 1);
    return path.substr(0, cut);
}

CFileManagerData* GetOwningFileManager(CElementData* item)
{
    // Climbs through the unbroken chain of file link items, starting with the item itself, and
    // keeps the outermost. The answer is null when that one is not a file manager, even if a
    // manager lies further up beyond another kind of item.
    CElementData* top = nullptr;
    for (CElementData* p = item; p && p->GetTypeCode() == ET_FILE_LINK; p = p->GetParent())
        top = p;
    return top && top->IsFileManager() ? static_cast<CFileManagerData*>(top->AsFolderLink()) : nullptr;
}

bool IsNotInFileLink(CElementData* item)
{
    // A null item and an item without a parent both count as not being inside a file link.
    CElementData* parent = item ? item->GetParent() : nullptr;
    return !parent || parent->GetTypeCode() != ET_FILE_LINK;
}

// The name must stay a single path component. Separators of both kinds are refused, and so is a
// zero byte, at which the system calls would cut the name short.
bool IsValidDiskName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// ---- Folder link: construction and record ------------------------------------------------------

CFolderLinkData::CFolderLinkData()
{
    SetStateBits(State::MayBeHotSpot | State::MayBeTodo, false);
    m_dwTopicFlags = (m_dwTopicFlags & ~(1u << 3)) | (1u << 1) | (1u << 2) | TF_AUTO_SORT;
}

CFolderLinkData::CFolderLinkData(const CFolderLinkData& source)
    : CCollectionData(source, true), m_strFolderPath(source.m_strFolderPath)
{
    SetStateBits(State::MayBeHotSpot | State::MayBeTodo, false);
}

CFolderLinkData::~CFolderLinkData() = default;

CElementData* CFolderLinkData::Clone() const { return new (std::nothrow) CFolderLinkData(*this); }

void CFolderLinkData::Serialize(CArchive& ar)
{
    // Marks the link as busy while its record is handled, so that a Refresh without ignoreBusy
    // backs out.
    CBusyScope busy(*this);
    CCollectionData::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strFolderPath;
        return;
    }
    std::string path;
    ar >> path;
    // Goes through the setter because the cached archive size depends on the path.
    SetFolderPath(path);
    // A link read from an archive starts collapsed; its content is taken from disk when it is
    // expanded.
    m_dwDisplayState &= ~DS_EXPANDED;
}

void CFolderLinkData::ArchiveChildren(CArchive& ar, int version)
{
    // Versions below 72 hold no children, 72 to 76 hold them in every case, and from 77 up to the
    // first type code version they depend on the filter mark alone. For those the mark must
    // already be set when reading, since nothing here announces the children.
    if (version < 72)
        return;
    if (version <= 76) {
        CCollectionData::ArchiveChildren(ar, version);
        return;
    }
    if (version <= KvbFirstTypeCodeVersion) {
        // A record of version 90 holds no filter mark, so its reader could not tell that
        // children follow: such a link is written without them.
        if (IsFilterMarked() && version < KvbFirstTypeCodeVersion)
            CCollectionData::ArchiveChildren(ar, version);
        else if (ar.IsStoring())
            FlushExternalFile(false);
        return;
    }
    // Later versions put a byte before the children. The reader goes on to them only when it is 1,
    // so the writer must store the byte even for an unmarked link.
    uint8_t marked = 0;
    if (ar.IsStoring()) {
        marked = IsFilterMarked() ? 1 : 0;
        ar << marked;
        if (marked)
            CCollectionData::ArchiveChildren(ar, version);
        else
            FlushExternalFile(false);
        return;
    }
    ar >> marked;
    if (marked == 1)
        CCollectionData::ArchiveChildren(ar, version);
}

int32_t CFolderLinkData::GetArchiveSize()
{
    return KeepArchiveSize([](CElementData& element) {
        auto& link = static_cast<CFolderLinkData&>(element);
        int32_t size = int32_t(ArchiveStringSize(link.m_strFolderPath)) + 5;
        if (link.m_nVisibleCount > 0) {
            for (CElementData* child : link.m_Children) {
                if (!child || !child->IsFilterMarked())
                    continue;
                const int32_t share = child->GetArchiveSize();
                // A marked child that reports size 0 makes the whole answer -1 rather than a sum
                // that is too small.
                if (share == 0)
                    return int32_t(-1);
                size += share;
            }
        }
        return size;
    });
}

// ---- Folder link: the folder on disk ------------------------------------------------------------

void CFolderLinkData::SetFolderPath(const std::string& path)
{
    // Changes only the stored path; neither the disk nor the children are touched. The size cache
    // must go because the path's length is part of the archive size.
    m_strFolderPath = path;
    ClearSizeCache();
}

bool CFolderLinkData::FolderExists() const { return IsDirectory(m_strFolderPath); }

bool CFolderLinkData::IsFolderEmpty() const
{
    DIR* dir = ::opendir(m_strFolderPath.c_str());
    // A folder that cannot be opened counts as empty, which also decides the icon in GetKindIcon.
    if (!dir)
        return true;
    bool empty = true;
    while (dirent* entry = ::readdir(dir)) {
        if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..") {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

void CFolderLinkData::SetLinkFlag(uint8_t bit, bool on)
{
    m_nFlags = on ? uint8_t(m_nFlags | bit) : uint8_t(m_nFlags & ~bit);
}

void CFolderLinkData::SetFocusOnShow(bool on) { SetLinkFlag(FL_FOCUS_ON_SHOW, on); }

// Walks from the tail, so of two children with the same path the later one is found.
CElementData* CFolderLinkData::FindChildByPath(const std::string& path) const
{
    // File names differ by letter case here, so the comparison is exact.
    for (int i = int(m_Children.size()) - 1; i >= 0; --i)
        if (CElementData* child = m_Children[size_t(i)]; child && ChildPath(child) == path)
            return child;
    return nullptr;
}

CFolderLinkData* CFolderLinkData::FindChildFolderByCaption(const std::string& caption) const
{
    for (int i = int(m_Children.size()) - 1; i >= 0; --i) {
        CElementData* child = m_Children[size_t(i)];
        // In filter mode, children without the mark are passed over as if they were not there.
        if (!child || (IsFilterMode() && !child->IsFilterMarked()))
            continue;
        if (CFolderLinkData* folder = child->AsFolderLink(); folder && folder->GetCaption() == caption)
            return folder;
    }
    return nullptr;
}

// ---- Folder link: refresh ------------------------------------------------------------------------

bool CFolderLinkData::Refresh(bool force, bool expandedOnlyBelow, bool ignoreBusy)
{
    // The lock is held through the whole refresh, including the nested Refresh calls on
    // subfolders, so a deep descent holds the locks of all the links above it.
    CElementLocker lock(this);
    lock.Lock(-1);
    return RefreshLocked(force, expandedOnlyBelow, ignoreBusy);
}

// True means that children were added or removed here or below. False can mean that nothing
// changed or that the refresh did not run; FL_STALE tells the two apart.
bool CFolderLinkData::RefreshLocked(bool force, bool expandedOnlyBelow, bool ignoreBusy)
{
    // Set before the tests and cleared only once they have passed, so that each early return
    // leaves the link marked for a later refresh.
    SetLinkFlag(FL_STALE, true);
    if (m_nBusy != 0 && !ignoreBusy)
        return false;
    CBusyScope busy(*this);
    if (!FolderExists())
        return false;
    if (!force) {
        // Without force only an expanded link is read. Filter mode has an expansion bit of its own
        // and also requires the filter mark.
        const bool shown = IsFilterMode() ? IsFilterMarked() && (m_dwDisplayState & DS_EXPANDED_FILTER)
                                          : (m_dwDisplayState & DS_EXPANDED) != 0;
        if (!shown)
            return false;
    }
    CRefreshPathGuard guard(m_strFolderPath);
    if (!guard.entered)
        return false; // a link back up the tree, or too deep
    SetLinkFlag(FL_STALE, false);
    // Removal comes first so that a name can change its kind: when a folder is replaced by a file
    // of the same name, the old link goes here and AddNewChildren no longer finds the path among
    // the known ones.
    bool changed = RemoveVanishedChildren(force, expandedOnlyBelow);
    // In filter mode vanished entries are removed, but new ones are not added.
    if (IsFilterMode())
        return changed;
    // The call stands left of the || so that it runs even when something has already changed; the
    // subfolder refresh in RemoveVanishedChildren is written the same way.
    changed = AddNewChildren(force, expandedOnlyBelow) || changed;
    return changed;
}

bool CFolderLinkData::RemoveVanishedChildren(bool force, bool expandedOnlyBelow)
{
    const bool filter = IsFilterMode();
    bool changed = false;
    // Going backwards, a removal does not shift the children still to be visited. The index is
    // tested again because the list may have shrunk by more than one in the meantime.
    for (int i = int(m_Children.size()) - 1; i >= 0; --i) {
        if (i >= int(m_Children.size()))
            continue;
        CElementData* child = m_Children[size_t(i)];
        if (!child || (filter && !child->IsFilterMarked()))
            continue;
        if (CFolderLinkData* folder = child->AsFolderLink()) {
            if (folder->FolderExists()) {
                // With force and expandedOnlyBelow both true, the subfolders get force false, so
                // only expanded ones are read. With force alone the whole subtree is read.
                changed = folder->Refresh(force && !expandedOnlyBelow, expandedOnlyBelow, false) || changed;
                continue;
            }
        } else {
            const std::string path = ChildPath(child);
            struct stat st {};
            // lstat looks at the entry itself, so a symbolic link whose target is gone keeps its
            // item. A child with an empty path stands for no entry and is removed.
            if (!path.empty() && ::lstat(path.c_str(), &st) == 0)
                continue;
        }
        RemoveChildAtWithClones(i, true);
        changed = true;
    }
    return changed;
}

bool CFolderLinkData::AddNewChildren(bool force, bool expandedOnlyBelow)
{
    DIR* dir = ::opendir(m_strFolderPath.c_str());
    if (!dir) {
        // RefreshLocked has already cleared the flag, so it is set again when the folder cannot be
        // read.
        SetLinkFlag(FL_STALE, true);
        return false;
    }
    // The path index: one look-up per entry instead of a walk over the children.
    std::unordered_set<std::string> known;
    known.reserve(m_Children.size() * 2 + 16);
    for (CElementData* child : m_Children)
        if (child)
            known.insert(ChildPath(child));
    // The names are collected and the directory closed before items are made, so a deep descent
    // does not keep one directory open for each level.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);

    CFileManagerData* manager = GetOwningFileManager(this);
    bool changed = false;
    for (const std::string& name : names) {
        const std::string path = JoinPath(m_strFolderPath, name);
        if (known.count(path))
            continue;
        // Captions are model text; the path keeps the file system's bytes, so a name the code page
        // cannot hold is still found by its path at the next refresh.
        const std::string caption = Utf8ToCodePage(GetPathDisplayName(path));
        CElementData* item = nullptr;
        const bool folder = IsDirectory(path);
        if (folder) {
            auto* link = new (std::nothrow) CFolderLinkData;
            if (link) {
                // The qualified call sets the text alone, past the override that may rename on
                // disk.
                link->CElementData::SetCaption(caption);
                link->SetFolderPath(path);
            }
            item = link;
        } else {
            item = NewFolderItemForFile(path, caption);
        }
        // Out of memory or no item for this file: the entry is skipped, and since its path is not
        // added to the known ones, the next refresh tries again.
        if (!item)
            continue;
        // A full selector still takes the child; only a refused one is left to us.
        AppendChildWithClones(item);
        if (item->GetParentElement() != this) {
            delete item;
            continue;
        }
        item->SetFilterMarkRaw(false);
        // Keeps a name that the directory listing returned twice from getting a second item.
        known.insert(path);
        changed = true;
        if (folder) {
            auto* link = item->AsFolderLink();
            // The new link is already in the tree here. It is collapsed unless something expanded
            // it, so without force passed down this call returns early and leaves it stale.
            link->Refresh(force && !expandedOnlyBelow, expandedOnlyBelow, false);
            // The file manager may be waiting for a certain folder to appear. That path is taken
            // from it first, and then the matching link becomes the current item.
            if (manager && manager->GetSelectPath() == path) {
                manager->TakeSelectPath();
                link->MakeCurrent(false, false, 0);
            }
        }
    }
    return changed;
}

void CFolderLinkData::ToggleExpansion()
{
    if (IsExpandedInCurrentMode()) {
        SetExpanded(false);
    } else {
        // Expansion must come before the refresh, because Refresh(false) does nothing for a
        // collapsed link. Collapsing reads nothing from disk.
        SetExpanded(true);
        if (!IsFilterMode())
            Refresh(false);
    }
    ElementsHost().selector.Get().RefreshOutline();
}

namespace {

class CFolderLinkContext : public CCollectionData::CCollectionContext
{
public:
    void Serialize(CArchive& ar, CElementData* item, int version) override
    {
        CCollectionContext::Serialize(ar, item, version);
        // Drops the expanded bit from a context read from an archive, as Serialize does for the
        // link's own record.
        if (!ar.IsStoring())
            displayState &= ~CCollectionData::DS_EXPANDED;
    }
    void Restore(CElementData* item) override
    {
        CFolderLinkData* link = item ? item->AsFolderLink() : nullptr;
        if (!link) {
            CCollectionContext::Restore(item);
            return;
        }
        CElementLocker lock(link);
        lock.Lock(-1);
        // The state before and after the base call is compared under one lock. Only a link that
        // Restore has just expanded is refreshed; one that was already open is left as it is.
        const bool wasExpanded = link->IsExpandedInCurrentMode();
        CCollectionContext::Restore(item);
        if (!wasExpanded && link->IsExpandedInCurrentMode())
            link->Refresh(false);
    }
};

} // namespace

CElementData::CElementContext* CFolderLinkData::NewContext() const { return new CFolderLinkContext; }

void CFolderLinkData::OnExpandedInSelector()
{
    if (!IsFilterMode())
        Refresh(false);
}

bool CFolderLinkData::OnSelectorKey(int key)
{
    // These two codes, which GetIconTip also hands to the base class, keep their general meaning.
    // Any other key toggles the expansion and counts as handled.
    if (key == 73 || key == 74)
        return CCollectionData::OnSelectorKey(key);
    ToggleExpansion();
    return true;
}

// ---- Folder link: element answers ------------------------------------------------------------------

bool CFolderLinkData::IsSameAs(CElementData* other)
{
    CFolderLinkData* link = other ? other->AsFolderLink() : nullptr;
    return link && CCollectionData::IsSameAs(other) && link->m_strFolderPath == m_strFolderPath;
}

// An existing folder gives 9 when expanded and 2 when collapsed, or 11 and 10 when it is empty; a
// missing one gives 10. Asking for the icon also updates FL_BROKEN and, except for a drive root,
// reads the disk.
int CFolderLinkData::GetKindIcon()
{
    const bool expanded = IsExpandedInCurrentMode();
    const std::string& p = m_strFolderPath;
    const bool driveRoot = p.size() == 3 && p[1] == ':';
    if (driveRoot)
        return expanded ? 9 : 2;
    if (!FolderExists()) {
        SetLinkFlag(FL_BROKEN, true);
        CFileManagerData* manager = GetOwningFileManager(this);
        // When the owning manager's own folder is gone as well, the manager is collapsed, since
        // nothing below it can be shown from disk.
        if (manager && !manager->FolderExists() && manager->IsExpandedInCurrentMode())
            manager->SetExpanded(false);
        return 10;
    }
    SetLinkFlag(FL_BROKEN, false);
    const bool empty = IsFolderEmpty();
    if (expanded)
        return empty ? 11 : 9;
    return empty ? 10 : 2;
}

std::string CFolderLinkData::GetIconTip(int icon)
{
    switch (icon) {
    case 2:
    case 9:
    case 10:
    case 11:
        return IsBroken() ? "Broken File Manager: a folder was not found on disk."
                          : "File Manager: Shortcut to a folder on disk.";
    case 73:
    case 74:
        return CCollectionData::GetIconTip(icon);
    default:
        return m_strFolderPath;
    }
}

std::string CFolderLinkData::GetInfoText()
{
    // The counts are those on disk; a collapsed link is refreshed one level (its subfolders are
    // counted from their own refresh when they are expanded), not its whole subtree.
    if (!IsExpandedInCurrentMode() && !IsFilterMode())
        Refresh(true, true);
    return CCollectionData::GetInfoText();
}

// Can end in three ways: only the caption changes, nothing changes, or the folder on disk is
// renamed and then both caption and path follow. Code that needs the text alone calls a base
// version directly.
void CFolderLinkData::SetCaption(const std::string& text)
{
    CElementData* parent = GetParent();
    const std::string& p = m_strFolderPath;
    const bool driveRoot = p.size() == 3 && p[1] == ':';
    // Only a link below another file link takes its name from the disk. One at the top, one
    // without a path and a drive root just get a new caption.
    if (!parent || parent->GetTypeCode() != ET_FILE_LINK || p.empty() || driveRoot) {
        CCollectionData::SetCaption(text);
        return;
    }
    const std::string name = CodePageToUtf8(text);
    if (!IsValidDiskName(name)) {
        TraceOut("Folder link: refused the name \"%s\"\n", text.c_str());
        return;
    }
    // The new name replaces the last component: "/home/a/old" with the name "new" becomes
    // "/home/a/new".
    const std::string newPath = JoinPath(GetParentFolderPath(p), name);
    // A link without a caption is being named for the first time, and an equal path means no
    // change on disk, so neither asks the user.
    if (m_strCaption.empty() || newPath == p) {
        CCollectionData::SetCaption(text);
        return;
    }
    const std::string question = "Your disk folder will be renamed from " + m_strCaption + " to " + text + "\n" +
                                 "Are you sure?";
    if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    // An existing target is refused before the rename is tried, since a rename could replace it.
    if (FileExists(newPath) || !ElementsHost().diskFiles.Get().RenameDiskFile(p, newPath)) {
        SafeMessageBox("The folder " + Utf8ToCodePage(p) + " could not be renamed.", Msg::Ok | Msg::IconStop);
        return;
    }
    // Reached only after the disk rename succeeded; on refusal or failure the link keeps its old
    // caption and path, which still match the disk.
    CCollectionData::SetCaption(text);
    SetFolderPath(newPath);
}

int CFolderLinkData::DeleteWithConfirm(bool silent)
{
    // A link that is not below another file link is deleted as an ordinary item, without the disk
    // deletion below.
    if (IsNotInFileLink(this))
        return CCollectionData::DeleteWithConfirm(silent);
    LogUserAction("Delete folder");
    CCollectionData* parent = GetParent() ? GetParent()->AsCollection() : nullptr;
    // The disk comes first: if the folder cannot be moved, the item stays in the tree and the
    // answer is 0.
    if (!parent || !ElementsHost().diskFiles.Get().DeleteDiskFile(m_strFolderPath, silent)) {
        SafeMessageBox("The folder " + Utf8ToCodePage(m_strFolderPath) + " could not be moved to the Trash.",
                       Msg::Ok | Msg::IconStop);
        return 0;
    }
    // This deletes the link itself, which is why the parent was fetched beforehand and no member
    // is used afterwards.
    parent->RemoveChildWithClones(this, true);
    return 1;
}

bool CFolderLinkData::ShowContextMenu(int x, int y)
{
    const int command = AttachmentsHost().folderViews.Get().ShowFolderMenu(this, POINT{x, y});
    // Zero means that no command was chosen. Any other command is posted to the application
    // instead of being carried out here.
    if (command == 0)
        return false;
    ElementsHost().application.Get().PostCommand(command);
    return true;
}
