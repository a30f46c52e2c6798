/*
 * Copies the items of a topic that pass a type and date filter into a new tree, and can then take
 * the originals out of the old one. MakeFilteredCopy clears the exclusion marks under root, sets
 * them by the filter and copies what is not excluded. The marks stay on the items, and
 * RemoveArchivedItems goes by them, so it must run after MakeFilteredCopy, with the marks
 * untouched in between. WriteArchiveFile stores such a copy in a new data file.
 */
#include "datafiles/ItemArchiver.h"

#include <algorithm>

#include "datafiles/FileData.h"
#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/UtilFiles.h"
#include "topics/Undo.h"

namespace {

constexpr time_t kOneDay = 86400;
constexpr int kUndoDelete = 1;

// The copy exclusion is the element's alternate mark (state bit 27).
bool IsExcluded(CElementData* item) { return item->GetAltMark(); }
void SetExcluded(CElementData* item, bool on) { item->SetAltMark(on); }

// Enters every topic, even those Mark does not search, so no mark from an earlier use remains
// below item.
void ClearCopyExclusions(CElementData* item)
{
    SetExcluded(item, false);
    if (CCollectionData* topic = item->AsCollection())
        for (int i = 0; i < topic->GetChildCount(); ++i)
            if (CElementData* child = topic->GetChildAt(i))
                ClearCopyExclusions(child);
}

// Where the extension of a path's last part starts (npos without one).
size_t ExtensionStart(const std::string& path)
{
    const size_t name = GetFolderPart(path).size();
    const size_t dot = path.rfind('.');
    // A dot in a folder name is no extension: in "/data.old/Notes" the dot at 5 lies before the
    // name, which gives npos.
    return dot != std::string::npos && dot >= name ? dot : std::string::npos;
}

} // namespace

bool IsPlainTopic(CElementData* item)
{
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    return topic && !item->AsForm() && !item->AsCalendar() && topic->GetColumnCount() < 2;
}

time_t GetArchiveItemDate(CElementData* item)
{
    CCollectionData* topic = item->AsCollection();
    if (topic && !IsPlainTopic(item))
        return time_t(topic->GetLatestChangeTime().GetTime());
    return time_t(item->GetModifiedTime().GetTime());
}

bool CItemArchiver::IsFileBelowRoot(CElementData* item) const { return item != root && item->AsFile(); }

bool CItemArchiver::Qualifies(CElementData* item) const
{
    // An excluded root would make RemoveIfArchived return at once, with nothing removed.
    if (item == root)
        return true;
    if (item->AsFile() && !includeSubFiles)
        return false;
    if (excludeToDoAndTicklers && (item->HasAttr(Attr::Todo) || item->GetTickler()))
        return false;
    if (!allTypes) {
        auto listed = [this](int32_t code) { return std::find(typeCodes.begin(), typeCodes.end(), code) != typeCodes.end(); };
        CCollectionData* topic = item->AsCollection();
        // A topic with two or more columns passes by its own type code or by the grid code.
        const bool grid = topic && topic->GetColumnCount() >= 2;
        if (!listed(item->GetTypeCode()) && !(grid && listed(kArchiveGridTypeCode)))
            return false;
    }
    const time_t date = GetArchiveItemDate(item);
    // Both ends count: with to = 864000 a date of 950400 still passes and 950401 does not.
    return date >= from && date <= to + kOneDay;
}

// CopyMarked skips an excluded topic with all it holds, so each topic above a match must lose its
// mark. Mark handles a topic before its children, so a match below overrides the topic's own
// exclusion.
void CItemArchiver::IncludeAncestors(CElementData* item)
{
    for (CElementData* up = item->GetParentElement(); up && up != root; up = up->GetParentElement())
        SetExcluded(up, false);
}

void CItemArchiver::Mark(CElementData* item)
{
    if (Qualifies(item)) {
        SetExcluded(item, false);
        IncludeAncestors(item);
    } else {
        SetExcluded(item, true);
    }
    // Nothing inside such a file is visited, so no match there can include the file again.
    if (IsFileBelowRoot(item) && !includeSubFiles)
        return;
    // Other items are judged as a whole, and their children get no marks of their own.
    if (!IsPlainTopic(item))
        return;
    CCollectionData* topic = item->AsCollection();
    for (int i = 0; i < topic->GetChildCount(); ++i)
        if (CElementData* child = topic->GetChildAt(i))
            Mark(child);
}

// Plain topics (data files among them) are copied without their children, which follow one by
// one; every other item is copied whole.
CElementData* CItemArchiver::CopyMarked(CElementData* item) const
{
    if (!IsPlainTopic(item))
        return item->Clone();
    CCollectionData* source = item->AsCollection();
    // The qualified call bypasses overrides, so a data file is copied as a plain topic.
    auto* copy = static_cast<CCollectionData*>(source->CCollectionData::CreateSameType());
    if (!copy)
        return nullptr;
    for (int i = 0; i < source->GetChildCount(); ++i) {
        CElementData* child = source->GetChildAt(i);
        if (!child || IsExcluded(child))
            continue;
        if (CElementData* part = CopyMarked(child))
            copy->AppendChild(part);
    }
    return copy;
}

CElementData* CItemArchiver::MakeFilteredCopy()
{
    if (!root)
        return nullptr;
    ClearCopyExclusions(root);
    Mark(root);
    return CopyMarked(root);
}

// Returns whether the caller may remove item; the method itself removes only children.
bool CItemArchiver::RemoveIfArchived(CElementData* item)
{
    if (IsExcluded(item) || (IsFileBelowRoot(item) && !includeSubFiles))
        return false;
    if (!IsPlainTopic(item))
        return true;
    CCollectionData* topic = item->AsCollection();
    bool stays = false;
    // Runs backwards because a removal shifts the later indexes: taking out child 2 leaves 0 and 1
    // where they were.
    for (int i = topic->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = topic->GetChildAt(i);
        if (!child)
            continue;
        if (!RemoveIfArchived(child)) {
            stays = true;
            continue;
        }
        const bool withUndo = UndoSuspendCount == 0;
        // Recorded while the child is still in its place in the topic.
        if (withUndo)
            RecordUndo(child, kUndoDelete);
        topic->RemoveChildAtWithClones(i, !withUndo);
    }
    // A topic goes only when nothing in it stays: if one of two children is excluded, the other is
    // removed and the topic remains.
    return item != root && !item->AsFile() && !stays;
}

void CItemArchiver::RemoveArchivedItems()
{
    if (!root)
        return;
    BeginUndoStep();
    RemoveIfArchived(root);
    EndUndoStep();
}

std::string DefaultArchivePath(const std::string& path)
{
    const size_t dot = ExtensionStart(path);
    if (dot == std::string::npos)
        return path + ".archive";
    return path.substr(0, dot) + ".archive" + path.substr(dot);
}

std::string NextArchiveFilePath(const std::string& location)
{
    const size_t dot = ExtensionStart(location);
    const std::string base = dot == std::string::npos ? location : location.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : location.substr(dot);
    // If "Notes.0.kvb" and "Notes.1.kvb" exist, "Notes.kvb" gives "Notes.2.kvb".
    for (long n = 0;; ++n) {
        std::string candidate = base + "." + std::to_string(n) + extension;
        if (!FileExists(candidate))
            return candidate;
    }
}

std::string ArchiveDateText(time_t now)
{
    struct tm local {};
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900: 0 and 125 mean January 2025.
    const CCalDate today(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return FormatDate(today, false) + " at " + FormatTimeOfDay(now);
}

std::unique_ptr<CFileData> WriteArchiveFile(CElementData* content, const std::string& caption,
                                            const std::string& path, int32_t& code)
{
    // Takes ownership of content at once, so it is deleted if creating the file or appending
    // fails; it is released only when the file has it as a child.
    std::unique_ptr<CElementData> held(content);
    auto file = std::make_unique<CFileData>();
    file->SetCaption(caption);
    // The file is made empty first: only a loaded item takes children.
    code = file->CreateNew(true, path);
    if (code >= 0) {
        if (file->AppendChild(held.get()) < 0) {
            code = FE_WRITE_FAILED;
        } else {
            held.release();
            file->SetChanged(true, false);
            code = file->Save(true);
        }
    }
    if (code < 0)
        HandleError(file.get(), code);
    // The item is returned after a failure too, so the caller must look at code.
    return file;
}
