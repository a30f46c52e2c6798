/*
 * Turns elements or texts into a memory block and back, and pastes a block of elements into a
 * topic. A block starts with a count; each item follows as its type code and object record, each
 * text as a string. The readers check size and count before they build anything, and a failure
 * they report leaves the output list empty and a reason in cause. PasteElementList takes over the
 * items that were read and places them as one undo step.
 */
#include "topics/SelectionArchive.h"

#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/WaitCursor.h"
#include "platform/File.h"
#include "topics/CollData.h"
#include "topics/KorvaneArchive.h"
#include "topics/TopicsHost.h"
#include "topics/Undo.h"

namespace SelectionArchive {

namespace {

// The least bytes one item takes: its type code and the shortest object record.
constexpr size_t kMinItemBytes = 4 + 4;
// The least bytes one text takes: its length byte.
constexpr size_t kMinTextBytes = 1;

void DeleteAll(std::vector<CElementData*>& items)
{
    CUndoSuspender suspend(true);
    for (CElementData* item : items)
        delete item;
    items.clear();
}

// The 4 bytes of the count itself are taken off first, so bytes must be at least 4 or the
// subtraction wraps; both readers check that. A block of 20 bytes with 8 per item holds at most 2
// items, so a count of 3 is refused. Dividing avoids the overflow that multiplying the count could
// cause.
bool CountFits(DWORD count, size_t bytes, size_t perItem, DWORD limit)
{
    return count <= limit && count <= (bytes - 4) / perItem;
}

} // namespace

bool WriteItems(const std::vector<CElementData*>& items, std::vector<BYTE>& block, std::string& cause)
{
    ITopicDataFiles& host = TopicsHost().dataFiles.Get();
    size_t estimate = 1028;
    // Negative sizes count as 0, and 4 is added for each type code: items of 100 and 50 bytes give
    // 1028 + 104 + 54 = 1186.
    for (CElementData* item : items)
        estimate += size_t(std::max(item->GetArchiveSize(), 0)) + 4;
    if (estimate > kMaxBlockBytes || items.size() > kMaxItems) {
        cause = "the selection is larger than a clipboard block may be";
        return false;
    }
    CMemFile file(4096);
    file.SetLength(estimate);
    file.SeekToBegin();
    host.SetArchiveErrorCode(0);
    {
        CKorvaneArchive ar(&file, CArchive::store, 4096);
        try {
            ar << DWORD(items.size());
            for (CElementData* item : items) {
                ar << DWORD(item->GetTypeCode());
                item->Lock();
                // The inner catch takes every exception type, so the item is unlocked whatever is
                // thrown; the outer one then turns a CException into a cause.
                try {
                    ar.WriteObject(item);
                } catch (...) {
                    item->Unlock();
                    throw;
                }
                item->Unlock();
            }
            ar.Close();
        } catch (const CException&) {
            ar.Abort();
            TraceOut("can't put elem in data source\n");
            cause = "an item could not be written";
            return false;
        }
    }
    // Damage can be noted in the host's error code without an exception, which is why the code is
    // cleared before writing and checked here.
    if (host.GetArchiveErrorCode() != 0) {
        TraceOut("corruption!\n");
        host.SetArchiveErrorCode(0);
        cause = "an item is damaged";
        return false;
    }
    // The file was given the estimated length beforehand. Cutting it at the position reached keeps
    // the unused tail out of the block.
    file.SetLength(file.GetPosition());
    block = file.Detach();
    if (block.size() > kMaxBlockBytes) {
        block.clear();
        cause = "the selection is larger than a clipboard block may be";
        return false;
    }
    return true;
}

bool ReadItems(const std::vector<BYTE>& block, int version, std::vector<CElementData*>& items, std::string& cause)
{
    items.clear();
    if (block.size() < 4 || block.size() > kMaxBlockBytes) {
        cause = "the block size is out of range";
        return false;
    }
    if (version < 31 || version > KvbCurrentVersion) {
        cause = "unknown archive version";
        return false;
    }
    CMemFile file(block.data(), block.size());
    CKorvaneArchive ar(&file, CArchive::load, 4096);
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    // The read version is shared state outside this function, so the former value is kept and put
    // back once the items are read or a CException is caught.
    const int previousVersion = GetReadVersion();
    SetReadVersion(version);
    bool ok = true;
    try {
        DWORD count = 0;
        ar >> count;
        if (!CountFits(count, block.size(), kMinItemBytes, kMaxItems)) {
            cause = "the item count does not fit the block";
            ok = false;
        }
        for (DWORD i = 0; ok && i < count; ++i) {
            DWORD type = 0;
            ar >> type;
            CElementData* item = ReadOutsideElementObject(ar);
            if (!item) {
                cause = "an empty item record";
                ok = false;
                break;
            }
            // The item joins the list before its type is checked, so that DeleteAll also frees one
            // that does not match.
            items.push_back(item);
            if (DWORD(item->GetTypeCode()) != type) {
                cause = "an item's type code does not match its record";
                ok = false;
            }
        }
        if (ok && TopicsHost().dataFiles.Get().GetArchiveErrorCode() != 0) {
            cause = "an item record is damaged";
            ok = false;
        }
    } catch (const CException&) {
        cause = "an item record is damaged or cut short";
        ok = false;
        ar.Abort();
    }
    SetReadVersion(previousVersion);
    TopicsHost().dataFiles.Get().SetArchiveErrorCode(0);
    if (!ok) {
        DeleteAll(items);
        return false;
    }
    ar.Close();
    return true;
}

bool WriteTexts(const std::vector<std::string>& texts, std::vector<BYTE>& block, std::string& cause)
{
    size_t estimate = 4;
    for (const std::string& text : texts)
        estimate += text.size() + 7;
    if (estimate > kMaxBlockBytes) {
        cause = "the texts are larger than a clipboard block may be";
        return false;
    }
    CMemFile file(4096);
    {
        CKorvaneArchive ar(&file, CArchive::store, 4096);
        try {
            ar << DWORD(texts.size());
            for (const std::string& text : texts)
                ar << text;
            ar.Close();
        } catch (const CException&) {
            ar.Abort();
            cause = "the texts could not be written";
            return false;
        }
    }
    block = file.Detach();
    return true;
}

bool ReadTexts(const std::vector<BYTE>& block, std::vector<std::string>& texts, std::string& cause)
{
    texts.clear();
    if (block.size() < 4 || block.size() > kMaxBlockBytes) {
        cause = "the block size is out of range";
        return false;
    }
    CMemFile file(block.data(), block.size());
    CKorvaneArchive ar(&file, CArchive::load, 4096);
    try {
        DWORD count = 0;
        ar >> count;
        // Checked before the reserve, so a small block cannot ask for a huge table: 10 bytes allow
        // at most 6 texts.
        if (!CountFits(count, block.size(), kMinTextBytes, DWORD(block.size()))) {
            cause = "the text count does not fit the block";
            texts.clear();
            return false;
        }
        texts.reserve(count);
        for (DWORD i = 0; i < count; ++i)
            texts.push_back(ar.ReadString());
    } catch (const CException&) {
        ar.Abort();
        cause = "a text is cut short";
        texts.clear();
        return false;
    }
    ar.Close();
    return true;
}

} // namespace SelectionArchive

// Answers -1 when there is no topic or the block cannot be read, otherwise the number of items
// placed, which may be 0. An index outside the topic's range means the end.
int PasteElementList(CCollectionData* topic, const std::vector<BYTE>& block, int version, int index, std::string& cause)
{
    std::vector<CElementData*> items;
    if (!topic || !SelectionArchive::ReadItems(block, version, items, cause))
        return -1;
    COurWaitCursor wait("Pasting...", 0, uint32_t(items.size()));
    if (index < 0 || index > topic->GetChildCount(2))
        index = topic->GetChildCount(2);
    CElementData* first = nullptr;
    int placed = 0;
    BeginUndoStep();
    SetPendingUndoCode(83);
    for (size_t i = 0; i < items.size(); ++i) {
        CElementData* item = items[i];
        // From here the item belongs to the topic or, if refused, is deleted below. Clearing the
        // slot keeps the clean-up at the end, which deletes what is still in the list, from
        // deleting it a second time.
        items[i] = nullptr;
        item->SetLayoutFlagsRaw(item->GetLayoutFlags() & ~LayoutFlag::PinnedUp);
        const int answer = topic->InsertChildWithClones(index, item, false, 1, 1);
        if (answer == INSERT_REFUSED || answer == -2) {
            const std::string text = answer == INSERT_REFUSED ? "Item incompatible with topic type." : "Out of room in topic.";
            {
                CUndoSuspender suspend(true);
                delete item;
            }
            // The choice to go on is offered only while items remain. If the third of five is
            // refused and the user cancels, the first two stay placed, the last two are deleted at
            // the end, and the answer is 2.
            const bool more = i + 1 < items.size();
            if (!more) {
                SafeMessageBox(text, Msg::IconStop);
            } else if (SafeMessageBox(text, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk) {
                break;
            }
            continue;
        }
        ++placed;
        // The next insertion uses the index this item really got, which may differ from the one
        // asked for. An item that did not end up directly in the topic only has the index held
        // within the child count.
        if (item->GetParentElement() == topic) {
            index = topic->IndexOf(item, 1);
            if (!first)
                first = item;
        } else if (index > topic->GetChildCount(0)) {
            index = topic->GetChildCount(0);
        }
    }
    SetPendingUndoCode(0);
    EndUndoStep();
    {
        CUndoSuspender suspend(true);
        for (CElementData* left : items)
            delete left;
    }
    // The item made current is the first that landed directly in the topic, not simply the first
    // in the block.
    if (first && topic->IsBelowRoot())
        first->MakeCurrent(false, false, 0);
    return placed;
}
