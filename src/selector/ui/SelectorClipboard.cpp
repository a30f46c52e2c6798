// The selector's clipboard: the selected items, or the current column's texts of the siblings or
// of the selected items, put on the clipboard; the item list pasted back into a topic.

#include <memory>

#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/WaitCursor.h"
#include "platform/PlatformHost.h"
#include "selector/SelectionFiles.h"
#include "selector/ui/Selector.h"
#include "topics/CollData.h"
#include "topics/SelectionArchive.h"
#include "topics/TopicsHost.h"
#include "topics/TopicSort.h"
#include "topics/Undo.h"

namespace {

// DeleteSelectionTexts picks between these two undo codes by its kind: 1 takes the first, every
// other kind the second.
constexpr int kUndoDeleteColumn = 115;
constexpr int kUndoClearColumn = 116;

constexpr uint32_t kExportFlags = 6;
// The filter mode value is the normal one with one more bit set: 6 | 8 = 14.
constexpr uint32_t kFilterExportFlags = 14;

// Every failure shows the same text; the cause goes to the log.
bool CopyFailed(const std::string& cause)
{
    // The result is false in every case, so a caller can log, tell the user and leave with a
    // single return statement.
    TraceOut("%s", ("Selector copy failed: " + cause + "\n").c_str());
    SafeMessageBox("Too many items.", Msg::IconStop);
    return false;
}

// Raises the copying state for one block and puts back the value found there, so a copy started
// while the state was already set does not clear it early. Being a scope object, it also restores
// the state on each early return of CopySelection.
class CCopyingScope
{
public:
    CCopyingScope() : m_previous(IsCopying()) { SetCopying(1); }
    ~CCopyingScope() { SetCopying(m_previous); }
    // A copy would restore the state a second time from its own destructor, so copying is ruled
    // out.
    CCopyingScope(const CCopyingScope&) = delete;
    CCopyingScope& operator=(const CCopyingScope&) = delete;

private:
    int32_t m_previous;
};

} // namespace

// Entries whose item no longer exists are skipped, so the result holds no null pointers. When
// nothing is left, the current item stands in for the selection; the list is empty only if there
// is no current item either.
std::vector<CElementData*> CSelector::SelectedItems()
{
    std::vector<CElementData*> items;
    for (const CMultieSelection::CSingleSelection& entry : MultiSelection().Entries())
        if (CElementData* item = entry.element.Get())
            items.push_back(item);
    if (items.empty())
        if (CElementData* current = GetCurrentElement())
            items.push_back(current);
    return items;
}

// Kind 0 copies whole items, kind 1 the current column's texts of the visible siblings, and any
// other kind that column's texts of the selected items. All formats are collected in one data
// source first and handed over at the end, so a failure before that leaves the clipboard as it
// was.
bool CSelector::CopySelection(int kind)
{
    const std::vector<CElementData*> items = SelectedItems();
    if (items.empty())
        return false;
    COurWaitCursor wait("Copying...", 0, uint32_t(items.size()));
    CCopyingScope copying;
    auto source = std::make_unique<COleDataSource>();
    const CClipFormats& formats = ClipFormats();
    std::string cause;
    std::vector<BYTE> block;
    if (kind == 0) {
        if (!SelectionArchive::WriteItems(items, block, cause))
            return CopyFailed(cause);
        source->CacheGlobalData(formats.multiSelection, std::move(block));
        PutArchiveVersionOnSource(*source, -1);
        const uint32_t flags = ElementsHost().application.Get().IsFilterModeOn() ? kFilterExportFlags : kExportFlags;
        std::string text;
        // The items' texts are strung together as they come; no separator is added here, unlike
        // the column texts further down.
        for (CElementData* item : items) {
            std::string one;
            item->ExportAsText(one, flags);
            text += one;
        }
        PutTextOnDataSource(*source, text);
        PutItemFilesOnDataSource(*source, items);
    } else {
        // The first selected item decides the topic. For kind 1 that topic's visible children are
        // the siblings to copy, and without such a topic nothing is copied for the other column
        // kind either.
        CElementData* parent = items.front()->GetParentElement();
        CCollectionData* topic = parent ? parent->AsCollection() : nullptr;
        if (!topic) {
            ASSERT_FAILED();
            return false;
        }
        const int column = m_lines.GetCurrentColumn();
        std::vector<std::string> texts;
        if (kind == 1) {
            // The walk starts at the last visible child and steps back until the index turns
            // negative, which also covers a topic without visible children.
            for (int i = topic->GetLastVisibleChild(2); i >= 0; i = topic->GetPrevVisibleChild(i, 2))
                if (CElementData* child = topic->GetChild(i, 2))
                    texts.push_back(child->GetCaptionColumn(column));
        } else {
            for (CElementData* item : items)
                texts.push_back(item->GetCaptionColumn(column));
        }
        if (!SelectionArchive::WriteTexts(texts, block, cause))
            return CopyFailed(cause);
        // Two formats keep a sibling column and a set of selected cells apart on the clipboard,
        // although both blocks are written by WriteTexts.
        source->CacheGlobalData(kind == 1 ? formats.selectorColumn : formats.selectorCell, std::move(block));
        std::string joined;
        // The carriage return goes between texts and not before the first: "a", "b", "c" become
        // "a\rb\rc", and empty texts still keep their place.
        for (size_t i = 0; i < texts.size(); ++i)
            joined += (i > 0 ? "\r" : "") + texts[i];
        PutTextOnDataSource(*source, joined);
    }
    if (!COleDataSource::SetClipboard(std::move(source)))
        return CopyFailed("the clipboard refused the data");
    // CutSelection sets this flag back to false right after a successful copy, so its call has to
    // stay behind CopySelection.
    SetClipboardItemsPasted(true);
    return true;
}

// The copy comes before any deletion, and a failed copy returns at once, so nothing is removed
// that did not reach the clipboard.
bool CSelector::CutSelection(int kind)
{
    COurWaitCursor wait("Cutting...");
    CThreadContextScope cutting(IsCutting, SetCutting, 1);
    if (kind != 0) {
        if (!CopySelection(kind))
            return false;
        SetClipboardItemsPasted(false);
        DeleteSelectionTexts(kind == 1 ? 1 : 2);
        return true;
    }
    // References rather than plain pointers are kept, because deleting one item can take another
    // selected item with it, such as a child of a selected topic. The loop below then gets null
    // for that item and passes over it.
    std::vector<CElementRef> items;
    for (CElementData* item : SelectedItems())
        items.emplace_back(item);
    if (!CopySelection(kind))
        return false;
    SetClipboardItemsPasted(false);
    LockRedraw(false);
    BeginUndoStep();
    {
        // The topic space map rebuilds once, after the last item went.
        CTreeUpdateHold mapHold;
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            CElementData* item = it->Get();
            if (!item || item->HasDeleteLocks())
                continue;
            // An expanded topic would delete its shown children instead of itself.
            if (CCollectionData* topic = item->AsCollection(); topic && topic->IsExpandedInCurrentMode())
                topic->SetExpanded(false);
            item->DeleteWithConfirm(true);
            StepStatusProgress(1);
        }
    }
    EndUndoStep();
    // The selection's entries stand for items that may be gone by now, so they are cleared before
    // redrawing is switched on again.
    MultiSelection().Clear();
    LockRedraw(true);
    m_keys.SyncToCurrent();
    return true;
}

// All or nothing: the first read-only item stops the loop and the captions changed so far are put
// back. True means that no item was read-only and at least one caption really changed.
bool CSelector::DeleteSelectionTexts(int kind)
{
    const std::vector<CElementData*> items = SelectedItems();
    CCollectionData* parent = items.empty() ? nullptr : items.front()->GetParent();
    if (!parent || parent->IsReadOnly(true))
        return false;
    // An open edit is ended first, so that its text is in the caption before the column is taken
    // out, and is opened again at the end.
    const bool wasEditing = IsEditing();
    if (wasEditing)
        EndEdit();
    LockRedraw(false);
    const int column = m_lines.GetCurrentColumn();
    // What the rollback needs for one item: the caption before the change and the undo record to
    // withdraw with it.
    struct CChanged {
        CElementRef item;
        std::string caption;
        CUndo* record;
    };
    std::vector<CChanged> changed;
    bool all = true;
    BeginUndoStep();
    for (CElementData* item : items) {
        if (item->IsReadOnlyQuick()) {
            all = false;
            break;
        }
        // The caption is compared as a whole, since an item without text in this column may come
        // out unchanged. Such an item's undo record is withdrawn again, so that undo has no empty
        // entry.
        const std::string before = item->GetCaption();
        CUndo* record = RecordUndo(item, kind == 1 ? kUndoDeleteColumn : kUndoClearColumn);
        if (item->RemoveCaptionColumn(column, kind == 1) && item->GetCaption() != before)
            changed.push_back({CElementRef(item), before, record});
        else if (record)
            RemoveUndoRecord(record, true);
    }
    EndUndoStep();
    if (all) {
        // The count is read after the removal. With three columns and column 2 current, losing one
        // leaves last = 1, so the current column becomes 1; column 0 stays 0 even if no columns
        // are counted.
        const int last = std::max(parent->GetColumnCount() - 1, 0);
        m_lines.SetCurrentColumn(std::max(column > last ? column - 1 : column, 0));
        if (!changed.empty())
            ApplyAutoSort(parent, true);
    } else {
        // Put the captions back at once, without the question an undo may ask.
        for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
            if (CElementData* item = it->item.Get())
                item->SetCaption(it->caption);
            if (it->record)
                RemoveUndoRecord(it->record, true);
        }
    }
    MultiSelection().Clear();
    if (XListBox::GetCurLine() >= 0)
        MultiSelection().SelectSingle(XListBox::GetCurLine());
    LockRedraw(true);
    Refresh(false);
    if (wasEditing)
        BeginEdit();
    return all && !changed.empty();
}

// A negative count from PasteElementList means the block was refused, which is logged and shown.
// Zero placed items gives false without a message, and so does a clipboard that lacks the item
// format.
bool CSelector::PasteSelection(CCollectionData* topic)
{
    std::vector<BYTE> block;
    if (!topic || !PlatformHost().clipboard.Get().GetClipboardData(ClipFormats().multiSelection, block))
        return false;
    // This version number is assumed when the clipboard carries no version entry beside the items.
    int32_t version = 69;
    std::vector<BYTE> versionBytes;
    if (PlatformHost().clipboard.Get().GetClipboardData(ClipFormats().archiveVersion, versionBytes))
        ReadDataSourceInt(versionBytes, version);
    std::string cause;
    LockRedraw(false);
    int placed = 0;
    {
        CTreeUpdateHold mapHold;
        placed = PasteElementList(topic, block, version, -1, cause);
    }
    LockRedraw(true);
    if (placed < 0) {
        TraceOut("%s", ("Selector paste refused: " + cause + "\n").c_str());
        SafeMessageBox("The clipboard data is damaged and was not pasted.", Msg::IconStop);
        return false;
    }
    SetClipboardItemsPasted(true);
    m_keys.SyncToCurrent();
    return placed > 0;
}
