// Topics changed into other kinds: the conversions that the built kinds allow.

#include <atomic>

#include "elements/ElementsHost.h"
#include "elements/ElementModel.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace {

constexpr int kChangeIntoFileUndo = 15;
constexpr int kChangeIntoFormUndo = 13;
constexpr int kChangeIntoDatabaseUndo = 12;
constexpr int kChangeIntoGridUndo = 10;
constexpr int kChangeIntoWebPageUndo = 25;
constexpr int kChangeIntoRecycleBinUndo = 26;
constexpr int kChangeIntoDeliveryUndo = 27;
constexpr int kChangeIntoNewsArticleUndo = 23;
constexpr int kChangeIntoEMailUndo = 22;
constexpr int kKeptBesideUndo = 90;
constexpr int kChangeIntoTopicUndo = 8;
constexpr int kChangeIntoSyncbaseUndo = 29;
constexpr int kSharedFileTarget = 49;
constexpr int kSyncbaseTarget = 58;

const char kNoRoomText[] = "There is not enough room in the Selector for the item inserted,\r\nso it's parent was "
                           "collapsed. To see the item, make your topics\r\nsmaller.";

void DeleteUnrecorded(CElementData* item)
{
    ++UndoSuspendCount;
    delete item;
    --UndoSuspendCount;
}

// The new item takes over the role of a special topic.
void PassSpecialRole(CCollectionData* from, CCollectionData* to)
{
    for (CCollectionData** special : {&CCollectionData::g_pInBox, &CCollectionData::g_pOutBox,
                                      &CCollectionData::g_pSentItems, &CCollectionData::g_pTicklerItems,
                                      &CCollectionData::g_pTransportedData})
        if (*special == from) *special = to;
}

// The made item takes the topic's place and stamp; undo puts the topic back.
int ReplaceTopicBy(CCollectionData& topic, CElementData* made, int undoCode, bool makeCurrent)
{
    CCollectionData* parent = topic.GetParent();
    const int index = parent ? parent->IndexOf(&topic, 1) : -1;
    if (!made || index < 0) {
        DeleteUnrecorded(made);
        return 0;
    }
    made->SetStamp(topic.GetStamp());
    if (parent->InsertChildWithClones(index, made, false) < INSERT_NO_SELECTOR_ROOM) {
        SafeMessageBox("Out of room in topic.", Msg::IconStop);
        DeleteUnrecorded(made);
        return 0;
    }
    made->SetChanged(true, true);
    if (makeCurrent && CElementModel::GetRootFile()) made->MakeCurrent(false, false, 0);
    const bool recorded = CreateUndoRecord(&topic, parent, index, undoCode, false, nullptr) != nullptr;
    ClearRedoList();
    parent->RemoveChildWithClones(&topic, !recorded);
    return 1;
}

// An empty topic replaced by a delivery, or (a plain topic) by a news article, made current.
int ChangeIntoMailKind(CCollectionData& topic, bool delivery)
{
    // Only an empty topic: its children would have no place in the new item.
    if (!topic.GetParent() || topic.IsReadOnly(true) || topic.AsFile() || !topic.IsEmpty()) return 1;
    if (!delivery && topic.GetTypeCode() != ET_TOPIC) return 1;
    ITopicMailKinds& kinds = TopicsHost().mailKinds.Get();
    CElementData* made = delivery ? kinds.MakeDeliveryOfTopic(topic) : kinds.MakeNewsArticleOfTopic(topic);
    if (!made) return 0;
    return ReplaceTopicBy(topic, made, delivery ? kChangeIntoDeliveryUndo : kChangeIntoNewsArticleUndo, true);
}

} // namespace

CCollectionData* BuildTopicSummary(CCollectionData& topic)
{
    return TopicsHost().noteMaking.Get().BuildTopicSummary(topic);
}

int CCollectionData::ConvertToNote()
{
    return TopicsHost().noteMaking.Get().ConvertTopicToNote(*this);
}

bool CCollectionData::CanBecomeDataFile() { return GetTypeCode() == ET_TOPIC; }

int CCollectionData::ConvertInto(int typeCode, int arg)
{
    switch (typeCode) {
    case ET_NOTE: return ConvertToNote();
    case ET_FILE: return ChangeIntoFile(false, arg);
    case kSharedFileTarget: return ChangeIntoFile(true, arg);
    case ET_FORM: return ChangeIntoForm();
    case ET_DATABASE: return ChangeIntoDatabase(false);
    case ET_GRID: return ChangeIntoDatabase(true);
    case ET_WEB_PAGE: return ChangeIntoWebPage();
    case ET_RECYCLE_BIN: return ChangeIntoRecycleBin();
    case ET_EMAIL: return ChangeIntoEMail();
    case ET_DELIVERY: return ChangeIntoMailKind(*this, true);
    case ET_NEWS_ARTICLE: return ChangeIntoMailKind(*this, false);
    case kSyncbaseTarget: return ChangeIntoSyncbase();
    case ET_TOPIC: return ChangeIntoTopic();
    default: return CElementData::ConvertInto(typeCode, arg);
    }
}

int CCollectionData::ChangeIntoFile(bool shared, int /*arg*/)
{
    CCollectionData* parent = GetParent();
    ASSERT(parent && !AsFile());
    if (!parent || AsFile()) return 0;
    ITopicDataFiles& host = TopicsHost().dataFiles.Get();
    bool recorded = false;
    {
        CElementAutoLock parentLock(parent);
        CElementAutoLock ownLock(this);
        CCollectionData* made = host.MakeDataFileFromTopic(*this, shared);
        if (!made) return 0;
        if (made->IsSyncbase() || made->GetSyncItem()) made->DeleteSyncItem();
        const bool expanded = IsExpandedInCurrentMode();
        made->SetExpanded(false);
        made->SetStamp(GetStamp());

        const int index = parent->IndexOf(this, 1);
        const int inserted = parent->InsertChildWithClones(index, made, false);
        if (inserted < INSERT_NO_SELECTOR_ROOM) {
            SafeMessageBox("Could not insert file.", Msg::IconStop);
            DeleteUnrecorded(made);
            return 0;
        }
        if (inserted == INSERT_NO_SELECTOR_ROOM) SafeMessageBox(kNoRoomText, Msg::IconInformation);

        if (host.CreateDataFileOnDisk(made) < 0) {
            ++UndoSuspendCount;
            parent->RemoveChildWithClones(made, true);
            --UndoSuspendCount;
            return 0;
        }
        made->SetExpanded(expanded);
        if (CElementModel::GetRootFile()) made->MakeCurrent(false, false, 0);
        made->SetChanged(true, true);
        made->CaptureContextForFile(true, true);
        PassSpecialRole(this, made);
        // Recorded only now that nothing can fail, with the index the topic had: undo puts it back
        // there in place of the file, which carries its stamp.
        recorded = CreateUndoRecord(this, parent, index, kChangeIntoFileUndo, false, nullptr) != nullptr;
    }
    ClearRedoList();
    // The undo record owns the topic once it is out of the tree; without one it is deleted.
    parent->RemoveChildWithClones(this, !recorded);
    return 1;
}

CElementData* CCollectionData::ExportAsFields(bool& lost, bool grid)
{
    return TopicsHost().tables.Get().ExportChildrenAsFields(*this, lost, grid);
}

int CCollectionData::ChangeIntoForm()
{
    if (!GetParent() || IsReadOnly(true)) return 1;
    CElementData* form = TopicsHost().tables.Get().MakeFormFromTopic(*this);
    if (!form) return 0;
    return ReplaceTopicBy(*this, form, kChangeIntoFormUndo, true);
}

int CCollectionData::ChangeIntoDatabase(bool grid)
{
    CCollectionData* parent = GetParent();
    if (!parent) return 0;
    // A line of a several-column Selector grid is one record of its parent's table.
    if (parent->GetParent() && parent->GetChildCount(0) > 0 && parent->GetColumnCount() > 1 &&
        !parent->IsReadOnlyQuick() && !parent->IsInsideFolderLink())
        return parent->ChangeIntoDatabase(grid);
    if (IsReadOnly(true)) return 1;
    const int index = parent->IndexOf(this, 1);
    ASSERT(index >= 0);
    if (index < 0) return 0;
    // Notes of the topic changed into forms by the export are undone with the topic's change.
    CUndoStepUnlessOpen step;
    bool lost = false;
    CElementData* database = ExportAsFields(lost, grid);
    if (!database) return 0;
    database->CopyAttributes(this);
    if (!lost) return ReplaceTopicBy(*this, database, grid ? kChangeIntoGridUndo : kChangeIntoDatabaseUndo, true);
    // Something would be lost: the topic stays below the new database.
    if (parent->InsertChildWithClones(index, database, false) < INSERT_NO_SELECTOR_ROOM) {
        SafeMessageBox("Out of room in topic.", Msg::IconStop);
        DeleteUnrecorded(database);
        return 0;
    }
    database->SetChanged(true, true);
    if (CElementModel::GetRootFile()) database->MakeCurrent(false, false, 0);
    RecordUndo(database, kKeptBesideUndo);
    ClearRedoList();
    return 1;
}

int CCollectionData::ChangeIntoEMail()
{
    // Only a plain topic: the other kinds hold children an e-mail has no place for.
    if (!GetParent() || GetTypeCode() != ET_TOPIC || IsReadOnly(true) || AsFile()) return 1;
    CElementData* email = TopicsHost().email.Get().MakeEMailOfTopic(*this);
    if (!email) return 0;
    return ReplaceTopicBy(*this, email, kChangeIntoEMailUndo, true);
}

int CCollectionData::ChangeIntoWebPage()
{
    // A data-file item would have to go to the Recycle Bin with its file: not offered here.
    if (!GetParent() || IsReadOnly(true) || AsFile()) return 1;
    CElementData* page = CreateElementOfType(ET_WEB_PAGE);
    if (!page) return 0;
    // The caption is the page's address; asking for the address once fixes it, so that a later
    // change of the caption leaves the address alone.
    page->SetCaption(GetCaption());
    std::string address;
    page->GetCaptionWithPath(address, 0);
    return ReplaceTopicBy(*this, page, kChangeIntoWebPageUndo, false);
}

int CCollectionData::ChangeIntoRecycleBin()
{
    CCollectionData* parent = GetParent();
    if (!parent || IsReadOnly(true) || AsFile()) return 1;
    bool recorded = false;
    {
        CElementAutoLock parentLock(parent);
        CElementAutoLock ownLock(this);
        CElementData* made = CreateElementOfType(ET_RECYCLE_BIN);
        CCollectionData* bin = made ? made->AsCollection() : nullptr;
        if (!bin) {
            DeleteUnrecorded(made);
            return 0;
        }
        {
            // The copies are the bin's from the start, not items deleted into it.
            CUndoSuspender quiet;
            bin->CopyStateFrom(*this, true, true);
            bin->CopyChildrenFrom(*this);
            bin->CopyContextsFrom(*this);
        }
        if (bin->IsSyncbase() || bin->GetSyncItem()) bin->DeleteSyncItem();
        bin->SetStamp(GetStamp());

        const int index = parent->IndexOf(this, 1);
        const int inserted = index < 0 ? int(INSERT_REFUSED) : parent->InsertChildWithClones(index, bin, false);
        if (inserted < INSERT_NO_SELECTOR_ROOM) {
            SafeMessageBox("Could not create a Recycle Bin.", Msg::IconStop);
            // Its stamp is the topic's: the bin must not take it along when it goes.
            bin->SetStamp(0);
            DeleteUnrecorded(bin);
            return 0;
        }
        if (inserted == INSERT_NO_SELECTOR_ROOM) SafeMessageBox(kNoRoomText, Msg::IconInformation);
        bin->SetChanged(true, true);
        if (CElementModel::GetRootFile()) bin->MakeCurrent(false, false, 0);
        recorded = CreateUndoRecord(this, parent, index, kChangeIntoRecycleBinUndo, false, nullptr) != nullptr;
    }
    ClearRedoList();
    parent->RemoveChildWithClones(this, !recorded);
    return 1;
}

int CCollectionData::ChangeIntoSyncbase()
{
    if (IsSyncbase() || IsReadOnly(true)) return 1;
    CUndo* snapshot = RecordUndoSnapshot(this, kChangeIntoSyncbaseUndo);
    if (!CreateSyncBase()) {
        if (snapshot) RemoveUndoRecord(snapshot, true);
        return 0;
    }
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    return 1;
}

int CCollectionData::ChangeIntoTopic()
{
    if (!IsSyncbase() || IsReadOnly(true)) return 1;
    CUndo* snapshot = RecordUndoSnapshot(this, kChangeIntoTopicUndo);
    if (ClearSyncbase() != 1) {
        if (snapshot) RemoveUndoRecord(snapshot, true);
        return 0;
    }
    ElementsHost().selector.Get().RefreshSelectorLine(this);
    return 1;
}
