// Contexts of data files: each file maps the contexts of the file that holds it onto its own
// list by GUID, and opens or closes itself as a context says; the root file switches the whole
// program between the contexts the user keeps.

#include "datafiles/FileContexts.h"

#include <algorithm>
#include <atomic>

#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/FilePasswords.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "platform/Guid.h"

namespace {

// A context switch or move waits up to 3000 ms for the file's lock and beeps on failure; a path
// capture gives up after 10 ms and answers false.
constexpr int kSwitchLockMs = 3000;
constexpr int kCaptureLockMs = 10;

// A count rather than a flag, because holds nest: capturing resumes when the last holder is gone.
std::atomic<int> g_captureHold{0};
std::atomic<bool> g_noLoading{false};

// The descriptor of context number of the file holding item, or null.
CElementData::CContextID* ParentFileContext(CElementData* item, int number)
{
    // The search starts at the parent, so for a data file the answer is the file that holds it.
    CElementData* parent = item->GetParentElement();
    CFileData* file = parent ? parent->GetFileData() : nullptr;
    return file ? file->GetContext(number) : nullptr;
}

// An element outside the tree of the program's root file, or null, must not become current.
bool CanMakeCurrent(CElementData* item)
{
    CElementData* root = CElementModel::GetRootFile();
    return item && root && (item == root || item->IsBelow(root));
}

} // namespace

CContextCaptureHold::CContextCaptureHold() { ++g_captureHold; }
CContextCaptureHold::~CContextCaptureHold() { --g_captureHold; }
bool IsContextCaptureHeld() { return g_captureHold.load() > 0; }

void SetContextNoLoading(bool on) { g_noLoading = on; }
bool IsContextNoLoading() { return g_noLoading.load(); }

// ---- The own list ----

CElementData::CContextID* CFileData::GetContext(int index) const
{
    // Callers pass -1 or an outdated index without checking; both end here as null.
    if (!m_pFileContexts || index < 0 || index >= m_pFileContexts->GetCount())
        return nullptr;
    return m_pFileContexts->GetAt(index);
}

// Takes ownership of ids. Null becomes an empty list, so the pointer stays usable, and a current
// index past the new end falls back to -1.
void CFileData::SetFileContextIDs(CContextIDs* ids)
{
    m_pFileContexts.reset(ids ? ids : new CContextIDs);
    if (m_nCurrentContext >= m_pFileContexts->GetCount())
        m_nCurrentContext = -1;
}

// Compares addresses, not GUIDs, so the descriptor must come from this very list; null answers -1.
int CFileData::IndexOfContext(const CContextID* descriptor) const
{
    for (int i = 0; descriptor && i < GetContextCount(); ++i)
        if (m_pFileContexts->GetAt(i) == descriptor)
            return i;
    return -1;
}

int CFileData::FindContextByName(const std::string& name, int skip) const
{
    for (int i = 0; i < GetContextCount(); ++i)
        if (i != skip && m_pFileContexts->GetAt(i)->name == name)
            return i;
    return -1;
}

// Here number counts in the holding file's list. The base call restores this item's own context,
// then the GUID gives the matching index in this file's list, which the children are switched
// with. With the GUID at 2 in the parent and at 0 here, the children get 0.
int CFileData::Context_Select(int number, bool restore)
{
    if (number < 0)
        return CElementData::Context_Select(number, restore);
    // Taken before the base call, because that call may load or close the file.
    const bool wasLoaded = IsLoaded();
    const int answer = CElementData::Context_Select(number, restore);
    if ((!IsLoaded() && GetChildCount() == 0) || !GetParentElement())
        return answer;
    CContextID* descriptor = ParentFileContext(this, number);
    if (!descriptor)
        return answer;
    int own = m_pFileContexts->Find(descriptor->guid);
    // A context this file has not met is added with the same GUID, so the next switch finds it.
    // The file then counts as changed, since ArchiveFileData writes the list.
    if (own < 0) {
        own = m_pFileContexts->Add(new CContextID(*descriptor));
        if (own < 0)
            return answer;
        SetFileFlag(FDF_CONTENT_CHANGED, true);
    }
    m_nCurrentContext = int16_t(own);
    // A file the restore has just loaded keeps the state it was read with.
    if (!restore || (wasLoaded && IsLoaded()))
        ForwardContextSelect(own, restore);
    return answer;
}

void CFileData::InsertContext(int number)
{
    CElementData::InsertContext(number);
    // An unloaded file gets the new context later, when Context_Select misses its GUID.
    if (!IsLoaded() || !GetParentElement())
        return;
    CContextID* descriptor = ParentFileContext(this, number);
    if (!descriptor || m_pFileContexts->Find(descriptor->guid) >= 0)
        return;
    const int own = m_pFileContexts->Add(new CContextID(*descriptor));
    if (own < 0)
        return;
    m_nCurrentContext = int16_t(own);
    ForwardInsertContext(own);
}

// Here number counts in the holding file's list, or in the own list when there is no parent. A
// file that is not loaded keeps its entry, as its children are not there to be renumbered.
void CFileData::DeleteContext(int number)
{
    if (number >= 0 && number < int(GetContexts().size()))
        CElementData::DeleteContext(number);
    if (!IsLoaded())
        return;
    int own = number;
    if (GetParentElement()) {
        CContextID* descriptor = ParentFileContext(this, number);
        own = descriptor ? m_pFileContexts->Find(descriptor->guid) : -1;
    }
    const int count = GetContextCount();
    if (own < 0 || own >= count)
        return;
    const int current = m_nCurrentContext;
    // With four contexts and 3 current, deleting 1 or 3 leaves 2 current. With 1 current, deleting
    // 1 keeps index 1, now the following context. Deleting the only one gives -1.
    int next = current;
    if (own < current || (own == current && own == count - 1))
        --next;
    {
        // The change notice must not capture into the contexts being renumbered.
        CContextCaptureHold hold;
        // The children go first: a data file among them looks up the GUID through this list, so
        // the descriptor must still be in it.
        ForwardDeleteContext(own);
        m_pFileContexts->RemoveAt(own);
        m_nCurrentContext = int16_t(next);
        SetChanged(false, true);
    }
    // The root has to show another context when the visible one goes. If none is left, next is -1
    // and CRootFileData::Context_Select makes a fresh "Normal".
    if (IsRoot() && own == current) {
        m_nCurrentContext = -1;
        Context_Select(next, true);
    }
}

void CFileData::InsertContextAt(int index, const CContextID& descriptor)
{
    const int at = m_pFileContexts->InsertAt(index, new CContextID(descriptor));
    if (at < 0)
        return;
    ClearSizeCache();
    // Everything from here uses the index InsertAt answered. The children get their new slot
    // before the select restores it.
    m_nCurrentContext = int16_t(at);
    ForwardInsertContext(at);
    Context_Select(at, true);
}

bool CFileData::Context_Move(int number, int before)
{
    // The items inside follow this file's own list, which a move in the parent's list leaves alone.
    return CElementData::Context_Move(number, before);
}

// ---- The file's context: whether it is loaded ----

void CFileData::CFileContext::Restore(CElementData* item)
{
    CCollectionContext::Restore(item);
    CFileData* file = item ? item->AsFile() : nullptr;
    if (!file)
        return;
    // Capture counts this flag as loaded. Left standing, it would make the capture at the end
    // record a file that failed to load as loaded.
    file->SetFileFlag(FDF_WAS_LOADED, false);
    const bool markedLoaded = (loadedMark & 1) != 0;
    auto showClosed = [file] { file->SetDisplayState(file->GetDisplayState() & ~(DS_EXPANDED | DS_EXPANDED_FILTER)); };
    // Under the no-loading mark the file stays as it is; it is only shown closed unless it is both
    // marked and loaded.
    if (IsContextNoLoading()) {
        if (!(markedLoaded && file->IsLoaded()))
            showClosed();
        return;
    }
    if (!markedLoaded) {
        if (file->IsLoaded())
            file->Close(true);
        return;
    }
    if (file->IsLoaded())
        return;
    // A file with a remote record is not loaded by a switch, nor is a close-on-startup file while
    // the program is starting.
    if ((!IsStartupFinished() && file->HasFileFlag(FDF_CLOSE_ON_STARTUP)) || file->GetRemoteFile())
        return;
    const int options = OF_NO_CREATE | OF_FALLBACK | (IsStartupFinished() ? 0 : OF_RECOVER);
    int32_t code = file->LoadWithProgress(options);
    // An already open file is not reported through HandleError. For other results its answer
    // replaces the code, and 0 ends the restore as a success.
    if (GetFileErrorCause(code) != FE_ALREADY_OPEN)
        code = HandleError(file, code);
    if (code == 0)
        return;
    // After a failed load the context is captured again with the mark at 0, so the next switch to
    // it does not try the same file again.
    showClosed();
    file->SetLayoutFlagsRaw(file->GetLayoutFlags() & ~LayoutFlag::PinnedUp);
    file->ClearModified(false);
    Capture(file);
}

// ---- The root file: the contexts the user sees ----

int CRootFileData::Context_Select(int number, bool restore)
{
    // Switches the whole program to a context. The answer is the number of contexts even when the
    // lock fails, so it does not tell success; a negative number selects the current context
    // again.
    IElementHost& host = ElementsHost().application.Get();
    CElementLocker lock(this);
    if (!lock.Lock(kSwitchLockMs)) {
        host.Beep();
        TraceOut("CRootFileData::Context_Select unable to lock\n");
        return GetContextCount();
    }
    if (number < 0)
        number = GetCurrentContextIndex();
    const bool started = IsStartupFinished();
    const bool isProgramRoot = CElementModel::GetRootFile() == this;
    {
        CModificationLocker noMarks;
        noMarks.Lock();
        if (!CElementData::CurrentElement && isProgramRoot)
            MakeCurrent(false, false, 0);
        bool made = false;
        if (GetContextCount() == 0) {
            auto* normal = new CContextID;
            normal->name = "Normal";
            normal->guid = CreateGuid();
            number = GetFileContextIDs()->Add(normal);
            made = true;
        } else {
            // An index out of range goes to the nearest end: with three contexts, 7 becomes 2 and
            // -1 becomes 0.
            number = std::clamp(number, 0, GetContextCount() - 1);
        }
        CContextCaptureHold hold;
        SetCurrentContextIndex(number);
        // A copy, because the forwarding below may touch the live descriptor while its path and
        // folder name are still needed.
        const CContextID target = *GetContext(number);
        // For a Kept context, CFileContext::Restore then neither loads nor closes files. The mark
        // is process-wide and must be taken back before leaving.
        SetContextNoLoading((target.flags & CContextID::Kept) != 0);

        // The switch may close files and delete this element, so the serial is kept to test the
        // pointer before it is used again.
        CElementData* remembered = CElementData::CurrentElement;
        const uint64_t rememberedSerial = remembered ? remembered->GetSerial() : 0;
        IElementSelectorHost& selector = ElementsHost().selector.Get();
        if (started) {
            selector.LockSelectorRedraw(true);
            UnpinIfPinned();
        }
        // The root becomes current before files below it close, so the current element does not
        // sit in one of them.
        if (isProgramRoot)
            MakeCurrent(false, false, 0);
        SetExpanded(false);
        ForwardContextSelect(number, restore);

        const bool folderFound = !target.filterText.empty() && selector.FindFolderByName(target.filterText) >= 0;
        // Filter mode with a known folder shows that folder, filter mode without one uses
        // filterPosition, and normal mode uses normalPosition.
        const bool filterView = (target.flags & CContextID::FilterMode) != 0 && !folderFound;
        SetDisplayState(GetDisplayState() | DS_EXPANDED | DS_EXPANDED_FILTER);
        // The stored path walks from the program's root file, so only that root follows it.
        const CGuidPath& path = filterView ? target.filterPosition : target.normalPosition;
        const bool folderShown = (target.flags & CContextID::FilterMode) != 0 && folderFound &&
                                 selector.ActivateFolderNamed(target.filterText, this);
        // The first that works wins: the folder, the stored path, the element now current, the one
        // remembered. A context just made has no path yet, so Restore is not tried for it.
        if (!folderShown && (made || !isProgramRoot || !path.Restore())) {
            CElementData* current = CElementData::CurrentElement;
            if (current && current != this && CanMakeCurrent(current))
                current->MakeCurrent(true, false, 0);
            else if (remembered && remembered != this && IsLiveElement(remembered, rememberedSerial) &&
                     CanMakeCurrent(remembered))
                remembered->MakeCurrent(false, false, 0);
        }
        SetContextNoLoading(false);
        if (started) {
            selector.LockSelectorRedraw(false);
            selector.RedrawSelector();
        }
    }
    // Stands outside the block because noMarks would suppress it there. A switch during start-up
    // leaves the file unmarked.
    if (started)
        SetModified(false);
    return GetContextCount();
}

bool CRootFileData::Context_Move(int number, int before)
{
    CElementLocker lock(this);
    if (!lock.Lock(kSwitchLockMs)) {
        ElementsHost().application.Get().Beep();
        TraceOut("CRootFileData::Context_Move unable to lock\n");
        return false;
    }
    // The move changes indexes but not the descriptor, so the current one is found again by
    // address. With A, B, C and C current, moving C before A changes the index from 2 to 0.
    CContextID* current = GetCurrentContext();
    if (!GetFileContextIDs()->Move(number, std::min(before, GetContextCount())))
        return false;
    SetCurrentContextIndex(IndexOfContext(current));
    ForwardContextMove(number, before);
    return true;
}

void CRootFileData::CaptureContext(int withPath)
{
    if (IsContextCaptureHeld())
        return;
    CCollectionData::CaptureContext(withPath);
    CContextID* descriptor = GetCurrentContext();
    // A context marked NotCapturedAutomatically keeps its mode and path unless withPath asks for
    // them explicitly.
    if (!descriptor || (!withPath && (descriptor->flags & CContextID::NotCapturedAutomatically)))
        return;
    // The mode bit has to be right before the path is captured, as CaptureCurrentItemPath picks
    // the filter or the normal position by it.
    if (ElementsHost().application.Get().IsFilterModeOn())
        descriptor->flags |= CContextID::FilterMode;
    else
        descriptor->flags &= uint8_t(~CContextID::FilterMode);
    if (withPath)
        CaptureCurrentItemPath(true, nullptr);
}

// False means only that the hold is up or the lock was busy; true also covers the cases with
// nothing to store.
bool CRootFileData::CaptureCurrentItemPath(bool force, const CGuidPath* path)
{
    if (IsContextCaptureHeld())
        return false;
    CElementLocker lock(this);
    if (!lock.Lock(kCaptureLockMs))
        return false;
    CContextID* descriptor = GetCurrentContext();
    if (!descriptor || ((descriptor->flags & CContextID::NotCapturedAutomatically) && !force))
        return true;
    CGuidPath& stored =
        (descriptor->flags & CContextID::FilterMode) ? descriptor->filterPosition : descriptor->normalPosition;
    bool changed = false;
    // Without a path the place is captured afresh. A given path is compared first, so an equal one
    // does not mark the file modified.
    if (!path)
        changed = stored.Capture();
    else if (!(stored == *path)) {
        stored = *path;
        changed = true;
    }
    if (changed)
        SetModified(false);
    return true;
}

void CRootFileData::SetContextFolder(const std::string& name)
{
    if (IsContextCaptureHeld())
        return;
    CContextID* descriptor = GetCurrentContext();
    if (!descriptor || (descriptor->flags & CContextID::NotCapturedAutomatically))
        return;
    // Keeps the change notice of SetModified from capturing into the descriptor being edited.
    CContextCaptureHold hold;
    descriptor->filterText = name;
    SetModified(false);
}
