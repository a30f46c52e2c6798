// The data file of the duplicate-check window test: a Syncbase holding a copy that kept its
// identity, and its children read back with their identities and filter marks.
#include "SyncDuplicateProgramFiles.h"

#include "ProgramFixtureFiles.h"
#include "datafiles/FileData.h"
#include "document/DocData.h"
#include "elements/SyncItem.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"

namespace program_test {

namespace {

constexpr uint32_t kFilterMark = 1u << 4; // the layout bit of an item the filter shows

CDocData* Note(const std::string& caption)
{
    auto* note = new CDocData;
    note->SetCaption(caption);
    note->InsertTextAt(0, caption);
    return note;
}

} // namespace

bool AppendSyncbaseWithDuplicate(const std::string& path)
{
    PrepareModel();
    CCollectionData base;
    base.SetCaption("Shared");
    base.CreateSyncBase();
    for (const char* caption : {"a", "b"})
        if (base.AppendChild(Note(caption)) != 0) return false;
    const bool tracking = g_SyncTracking;
    g_SyncTracking = false; // the copy keeps its identity
    const int appended = base.AppendChild(base.GetChild(1, 0)->Clone());
    g_SyncTracking = tracking;
    if (appended != 0) return false;
    const CSyncItem* b = SyncRecordOf(base.GetChild(1, 0));
    const CSyncItem* copy = SyncRecordOf(base.GetChild(2, 0));
    if (!b || !copy || !b->IsSameRecord(*copy)) return false;
    return AppendElementToFile(path, &base) == 0;
}

bool ReadSyncChildren(const std::string& path, std::vector<CSyncChild>& children, bool& baseFiltered)
{
    PrepareModel();
    children.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0) return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CCollectionData* topic = child ? child->AsCollection() : nullptr;
        if (!topic || !topic->IsSyncbase()) continue;
        baseFiltered = (topic->GetLayoutFlags() & kFilterMark) != 0;
        for (int i = 0; i < topic->GetChildCount(0); ++i) {
            CElementData* item = topic->GetChild(i, 0);
            const CSyncItem* record = SyncRecordOf(item);
            children.push_back({item->GetCaption(), record ? record->id : 0, (item->GetLayoutFlags() & kFilterMark) != 0});
        }
        found = true;
        break;
    }
    file.Close(false);
    return found;
}

} // namespace program_test
