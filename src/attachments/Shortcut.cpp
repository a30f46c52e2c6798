/*
 * Keeps a reference to a tree item as a path of zero-terminated components plus an id, and finds
 * the item again even after it has moved. BuildFromElement fills both from an item; Resolve
 * follows the path from the data file down, checks the id of what it finds, and falls back to
 * searching the whole tree for the id. When that search succeeds, the stored path and id are
 * rewritten to the new place. Resolve may load or open a file after asking the user, while
 * TargetExists merely looks. Paths read from an archive must pass IsWellFormedElementPath before
 * they are kept.
 */
#include "attachments/Shortcut.h"

#include <functional>

#include "calendar/CalData.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/FileList.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/Archive.h"
#include "platform/CompactInt.h"
#include "topics/CollData.h"

namespace {

constexpr int kVersionReferenceId = 'K';
constexpr char kPositionComponent = 0x01;
constexpr size_t kPositionComponentSize = 6;

// A position component is 0x01, four bytes of data and a zero, six bytes in all. The data may
// itself contain zeros, so it must be skipped by size and not by searching for the next zero.
bool IsPositionComponent(std::string_view rest)
{
    return rest.size() >= kPositionComponentSize && rest[0] == kPositionComponent &&
           rest[kPositionComponentSize - 1] == 0;
}

// The nearest data file at or above the item, or null when the chain of parents ends without one.
CFileData* NearestFile(CElementData* item)
{
    for (CElementData* p = item; p; p = p->GetParentElement())
        if (CFileData* file = p->AsFile())
            return file;
    return nullptr;
}

// Depth first, the item before its children; the first match wins.
CElementData* FindInSubtree(CElementData* item, uint32_t id)
{
    if (item->GetShortcutIdRaw() == id)
        return item;
    if (CCollectionData* topic = item->AsCollection())
        for (int i = 0; i < topic->GetChildCount(); ++i)
            if (CElementData* child = topic->GetChildAt(i))
                if (CElementData* found = FindInSubtree(child, id))
                    return found;
    return nullptr;
}

// The path of the item with the closing zero byte; empty when no data file holds it. With the
// selection a calendar names the task selected in its daily list.
std::string PathOf(CElementData* item, bool withSelection = false)
{
    if (!item || !NearestFile(item))
        return std::string();
    // The string starts as the closing zero byte, and the path is built onto it.
    std::string path(1, '\0');
    auto* calendar = withSelection ? dynamic_cast<CCalendarData*>(item) : nullptr;
    if (!(calendar ? calendar->GetPathWithSelection(path) : item->GetPath(path)))
        return std::string();
    return path;
}

} // namespace

// The layout is file path, zero, components, zero. With F, A and B as names, "F\0A\0B\0\0" passes
// and so does "F\0\0", which names the file alone. "F\0A\0" fails, because once the closing zero
// is taken off A has no terminator.
bool IsWellFormedElementPath(const std::string& path)
{
    // At least the data-file component's zero and the closing one, the last byte the closing one.
    const size_t fileEnd = path.find('\0');
    // This also guarantees two bytes after the file name's text, so the subtraction below can't
    // wrap around.
    if (fileEnd == std::string::npos || fileEnd + 1 >= path.size() || path.back() != 0)
        return false;
    std::string_view rest(path);
    rest = rest.substr(fileEnd + 1, rest.size() - fileEnd - 2);
    while (!rest.empty()) {
        if (rest[0] == kPositionComponent) {
            // The last data byte must have its top bit clear: 0x7F passes, 0x80 is refused.
            if (!IsPositionComponent(rest) || (uint8_t(rest[4]) & 0x80))
                return false;
            rest.remove_prefix(kPositionComponentSize);
            continue;
        }
        const size_t end = rest.find('\0');
        // An empty caption would look like the end of the path, so it is refused.
        if (end == std::string_view::npos || end == 0)
            return false;
        rest.remove_prefix(end + 1);
    }
    return true;
}

bool AskToOpenDataFile(const std::string& path)
{
    const std::string text = "This shortcut's target lies in the data file\n" + path +
                             "\nwhich is not open.\n\nOpen this data file?";
    // No is the default button, so pressing Enter by habit does not open a file.
    return SafeMessageBox(text, Msg::YesNo | Msg::IconQuestion | Msg::DefButton2) == Msg::IdYes;
}

// The caller owns the result and gets an object even when no path could be built; its path is then
// empty.
CElementPath* CreateElementReference(CElementData* item, bool withSelection)
{
    auto* reference = new CElementPath;
    reference->BuildFromElement(item, withSelection);
    return reference;
}

void CElementPath::Assign(const std::string& path, uint32_t referenceId)
{
    m_path = path;
    m_referenceId = referenceId;
}

bool CElementPath::BuildFromElement(CElementData* item, bool withSelection)
{
    // The path is replaced even on failure, so an item outside any data file leaves this reference
    // empty.
    m_path = PathOf(item, withSelection);
    if (m_path.empty())
        return false;
    m_referenceId = item->GetShortcutId();
    // False here does not mean that building failed: the path and id are kept.
    return TargetExists();
}

std::string CElementPath::GetFilePath() const { return m_path.substr(0, m_path.find('\0')); }

// True for "F\0\0", where the first zero is at 1 and the size is 3. "F\0A\0\0" has size 5 and
// gives false.
bool CElementPath::NamesFileOnly() const
{
    const size_t end = m_path.find('\0');
    return end != std::string::npos && end + 2 >= m_path.size();
}

// A file found here is listed in the program but may not be loaded; callers check IsLoaded before
// looking inside it.
CFileData* CElementPath::FindOpenFile() const
{
    const CFileList::POSITION position = theFileList.FindByPath(GetFilePath());
    if (position == 0)
        return nullptr;
    CKVLock lock(theFileList.GetLock());
    return theFileList.GetFile(position);
}

CElementData* CElementPath::MatchFrom(CFileData* file, std::string& rest) const
{
    const size_t fileEnd = m_path.find('\0');
    // Without both zeros the length computed below would wrap around.
    if (fileEnd == std::string::npos || fileEnd + 2 > m_path.size())
        return nullptr;
    std::string_view cursor(m_path);
    // Cuts off the file component and the closing zero, leaving the components for the file to
    // match. Whatever it does not consume goes back to the caller in rest.
    cursor = cursor.substr(fileEnd + 1, m_path.size() - fileEnd - 2);
    CElementData* found = nullptr;
    if (!file->MatchPathComponent(cursor, found))
        return nullptr;
    rest.assign(cursor);
    return found;
}

bool CElementPath::IsReferencedItem(CElementData* item, CFileData* file) const
{
    // An id of 0 means there is nothing to compare, so the item at the path is accepted as it is.
    // The file itself is identified by its path alone.
    return m_referenceId == 0 || item == file || item->GetShortcutIdRaw() == m_referenceId;
}

CElementData* CElementPath::FindByReferenceId() const
{
    // Searching for 0 would match the first item whose raw id is 0.
    if (m_referenceId == 0)
        return nullptr;
    CElementData* root = CElementModel::GetRootFile();
    return root ? FindInSubtree(root, m_referenceId) : nullptr;
}

bool CElementPath::TargetExists() const
{
    if (m_path.empty())
        return false;
    CFileData* file = FindOpenFile();
    // Inside a file that is not loaded the item can't be checked, so a file on disk is enough.
    // True therefore does not promise that Resolve will find the item.
    if (!file || !file->IsLoaded())
        return FileExists(GetFilePath());
    std::string rest;
    CElementData* found = MatchFrom(file, rest);
    if (found && IsReferencedItem(found, file))
        return true;
    // The id search comes after the path because it may walk the whole tree. A calendar with a
    // leftover rest also counts, just as in Resolve.
    return FindByReferenceId() != nullptr || (found && !rest.empty() && dynamic_cast<CCalendarData*>(found));
}

// Returns the part of the path that the target did not consume, which is empty except for a match
// by path that left one. A null target means failure, whether the item is missing, the user
// declined, or noLoad ruled out loading.
std::string CElementPath::Resolve(CElementData*& target, bool noLoad)
{
    target = nullptr;
    if (m_path.empty())
        return std::string();
    CFileData* file = FindOpenFile();
    // A path naming just the file needs no load, since the file element itself is the target.
    if (file && !file->IsLoaded() && !NamesFileOnly()) {
        if (noLoad)
            return std::string();
        const int32_t code = file->Load(true);
        if ((code < 0 && HandleError(file, code) != 0) || !file->IsLoaded())
            return std::string();
    }
    if (!file) {
        if (noLoad)
            return std::string();
        CElementData* rootItem = CElementModel::GetRootFile();
        CCollectionData* root = rootItem ? rootItem->AsCollection() : nullptr;
        // A path read from a data file may name any file: the user decides whether it opens.
        if (!root || !AskToOpenDataFile(GetFilePath()))
            return std::string();
        auto* opened = new CFileData;
        opened->SetPath(GetFilePath());
        const int32_t code = opened->Load(true);
        // The new file is not in the tree yet, so it must be deleted here. The listed file above
        // belongs to the tree and is left alone.
        if ((code < 0 && HandleError(opened, code) != 0) || !opened->IsLoaded()) {
            delete opened;
            return std::string();
        }
        // Once the file has a parent the tree holds it, and deleting it would leave a dangling
        // child; hence the test of the parent as well as the result.
        if (root->AppendChildWithClones(opened) < INSERT_NO_SELECTOR_ROOM && !opened->GetParentElement()) {
            delete opened;
            return std::string();
        }
        file = opened;
    }
    std::string rest;
    CElementData* found = file->IsLoaded() ? MatchFrom(file, rest) : (NamesFileOnly() ? file : nullptr);
    // The item at the chain's place must be the referenced one; another item there means the
    // target moved.
    if (found && IsReferencedItem(found, file)) {
        target = found;
        return rest;
    }
    CElementData* byId = FindByReferenceId();
    // A calendar found with a rest holds the task the rest names: a task line's id does not
    // outlive the line.
    if (!byId && found && !rest.empty() && dynamic_cast<CCalendarData*>(found)) {
        target = found;
        return rest;
    }
    found = byId;
    if (!found)
        return std::string();
    // Stores the new place, so the next call finds the item by its path without searching the
    // tree. This is why Resolve changes the reference.
    m_path = PathOf(found);
    m_referenceId = found->GetShortcutId();
    target = found;
    return std::string();
}

std::string CElementPath::GetDisplayText() const
{
    if (m_path.empty())
        return "(Unknown Target)";
    std::string text = GetFilePath();
    std::string_view rest(m_path);
    // A path without any zero is all file name; the minimum keeps the prefix within the string.
    rest.remove_prefix(std::min(rest.size(), text.size() + 1));
    // Position components have no text of their own: only captions are shown.
    for (int level = 1; !rest.empty() && rest != std::string_view("\0", 1); ++level) {
        if (IsPositionComponent(rest)) {
            rest.remove_prefix(kPositionComponentSize);
            continue;
        }
        const size_t end = rest.find('\0');
        if (end == std::string_view::npos || end == 0)
            break;
        text += "\n" + std::string(size_t(2 * level), ' ') + "\"" + std::string(rest.substr(0, end)) + "\"";
        rest.remove_prefix(end + 1);
    }
    return text;
}

void CElementPath::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ASSERT(!m_path.empty());
        // Older formats have no id, so the test must match the one used for reading or all later
        // data would shift. Reading such a file leaves the id 0, and the path alone then decides.
        if (GetWriteVersion() >= kVersionReferenceId)
            ar << DWORD(m_referenceId);
        ar << m_path;
        return;
    }
    DWORD id = 0;
    if (GetReadVersion() >= kVersionReferenceId)
        ar >> id;
    std::string path;
    ar >> path;
    if (path.empty()) {
        // A broken reference: reported, and kept empty.
        ASSERT_FAILED();
        m_path.clear();
        m_referenceId = id;
        return;
    }
    // The check runs on a local copy, so a malformed path ends the load before this reference is
    // changed.
    if (!IsWellFormedElementPath(path))
        ar.ThrowArchive(CArchiveException::generic);
    m_path = std::move(path);
    m_referenceId = id;
}

int32_t CElementPath::GetArchiveSize() const { return int32_t(ArchiveStringSize(m_path)) + 8; }

bool CElementPath::IsSamePath(const CElementPath& other) const
{
    return !m_path.empty() && !other.m_path.empty() && GetFilePath() == other.GetFilePath();
}
