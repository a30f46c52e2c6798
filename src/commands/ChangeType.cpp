/*
 * Converts elements into another kind, driven by one table that ties a command id to a target kind
 * and a display name. The update handler and the command handler both look the kind up there and
 * act only on a nonzero result. The command handler then takes one of three routes: the multiple
 * selection, the shown children of an expanded topic, or the single current item. All three end in
 * the element's own ChangeIntoWithClones, and the first two wrap their conversions in one undo
 * step. A file-wide flag is raised while children are being counted, so that code called during
 * the count can ask about it.
 */
#include "commands/ChangeType.h"

#include <vector>

#include "commands/CommandFrame.h"
#include "elements/ConversionRun.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "foundation/WaitCursor.h"
#include "selector/SelectorLines.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

namespace {

// Mode passed to the child walks. Indexes from GetLastVisibleChild and GetPrevVisibleChild must go
// back to GetChild with this same value.
constexpr int kShown = 2;

// Searched by command and by kind, first match winning, so both should stay unique. Kind 0 can't
// be used in an entry, because ChangeKindOfCommand returns it for an unknown id.
constexpr CChangeTypeCommand kCommands[] = {
    {804, ET_NOTE, "Note"},
    {805, ET_TOPIC, "Topic"},
    {797, ET_FILE, "File"},
    {799, ET_FORM, "Form"},
    {1092, ET_EMAIL, "E-mail"},
    {872, ET_DATABASE, "Database"},
    {840, 10, "Text Field"},
    {841, 11, "Numeric Field"},
    {849, 12, "Date Field"},
    {1243, ET_WEB_PAGE, "Web Page"},
    {1259, ET_REPORT, "Report"},
    {1428, ET_DELIVERY, "Delivery"},
    {1402, ET_IMAGE, "Image"},
    {1289, 25, "Currency Field"},
    {1359, ET_LIST_FIELD, "List Field"},
    {1541, ET_CHECKBOX_FIELD, "CheckBox Field"},
    {1363, ET_NEWS_ARTICLE, "NewsArticle"},
    {1401, ET_ATTACHMENT, "Attachment"},
    {1458, ET_RECYCLE_BIN, "Recycle Bin"},
    {61670, 44, "HTML Note"},
    {61490, KIND_GRID, "Grid"},
    {1288, KIND_SHARED_FILE, "Shared File"},
    {1475, KIND_SELECTOR_GRID, "Selector Grid"},
    {1417, KIND_LOCAL_MAIL, "Local Mail"},
    {1471, KIND_FORM_REPLY, "Form Reply"},
    {1425, KIND_SYNCBASE, "SyncBase"},
};

// Kinds named in messages that no command of the family converts into.
struct CKindName {
    int kind;
    const char* name;
};
constexpr CKindName kOtherNames[] = {{9, "Record"}, {21, "E-Mail Filter"}, {28, "News Group"}, {54, "Calendar Task"}};

bool g_counting = false;

std::string Plural(int n) { return n > 1 ? "s" : ""; }

void Inform(const std::string& text) { SafeMessageBox(text, Msg::Ok | Msg::IconInformation); }

// Callback for ForEachChild: context points to the target kind, and the result is 1 when the child
// was converted, 0 when not.
int ChangeChild(CElementData* child, void* context, int)
{
    const int kind = *static_cast<int*>(context);
    return child->ChangeIntoWithClones(kind, 0) != 0;
}

// The children of an expanded topic: asks, then converts each shown child.
void ChangeShownChildren(const CCommandScope& scope, CCollectionData* topic, int kind, const std::string& name, const std::string& progress)
{
    // The question comes before the undo step opens, so a refusal leaves no empty step behind.
    uint32_t options = 0;
    if (!topic->ApplyToChildrenConfirmed(kShown, "Change into " + name + "s?", FEC_CHILDREN, options))
        return;
    COurWaitCursor wait(progress);
    CRedrawLock freeze(scope.lines);
    BeginUndoStep();
    int target = kind;
    topic->ForEachChild(kShown, ChangeChild, &target, FEC_CHILDREN | FEC_STOP | FEC_KEEP_UNDO);
    EndUndoStep();
}

// Works in two passes: the first counts the convertible items for the question, the second
// converts them. With three items selected and two convertible into Note, it asks "Change 2
// selected items into Notes?".
void ChangeSelection(const CCommandScope& scope, int kind, const std::string& name, const std::string& progress)
{
    LogUserAction(("Change into " + name + " multiple items").c_str());
    CMultieSelection& selection = scope.lines->MultiSelection();
    // The references are copied out first because the loop below removes lines from the selection
    // while it runs.
    std::vector<CElementRef> items;
    int j = 0;
    for (const auto& entry : selection.Entries()) {
        items.emplace_back(entry.element.Get());
        if (CanChangeInto(entry.element.Get(), kind))
            ++j;
    }
    if (j == 0)
        return;
    const std::string question =
        "Change " + std::to_string(j) + " selected item" + Plural(j) + " into " + name + Plural(j) + "?";
    if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    COurWaitCursor wait(progress, 0, uint32_t(j));
    CRedrawLock freeze(scope.lines);
    BeginUndoStep();
    int changed = 0;
    for (const CElementRef& ref : items) {
        CElementData* item = ref.Get();
        // Tested again for each item, since an earlier conversion in this loop may have altered or
        // removed it.
        if (!item || !item->GetParent() || !CanChangeInto(item, kind))
            continue;
        // Read-only items are skipped here but were included in j, so the final count can be lower
        // than the number in the question.
        if (item->IsReadOnly(true))
            continue;
        // Parent and index are taken before the conversion, as the item may no longer be there
        // afterwards. IndexOf and the later GetChild use the same mode, 1, so the index means the
        // same place in both.
        CCollectionData* parent = item->GetParent();
        const int index = parent->IndexOf(item, 1);
        CElementRef watch(item);
        // A failed conversion ends the whole run. Items already converted stay so, the undo step
        // is still closed, and they are still reported.
        if (item->ChangeIntoWithClones(kind, 0) == 0)
            break;
        // Replaced by its conversion: another element stands at its place now.
        if (!watch.Get() || parent->GetChild(index, 1) != watch.Get()) {
            ++changed;
            // If the old element still exists and its line is selected, that line is dropped from
            // the selection.
            const int line = watch.Get() ? scope.lines->FindElementLine(watch.Get(), 0) : -1;
            if (line >= 0 && selection.IsLineSelected(line))
                selection.Remove(line);
        }
    }
    EndUndoStep();
    if (changed > 0)
        Inform(std::to_string(changed) + " item(s) changed.");
}

} // namespace

// The returned pointer refers to the static table, so the caller must not free it.
const CChangeTypeCommand* GetChangeTypeCommands(int& count)
{
    count = int(std::size(kCommands));
    return kCommands;
}

int ChangeKindOfCommand(int command)
{
    for (const CChangeTypeCommand& c : kCommands)
        if (c.command == command)
            return c.kind;
    return 0;
}

// The command table is searched first, then the names without a command: 9 gives "Record".
std::string GetChangeKindName(int kind)
{
    for (const CChangeTypeCommand& c : kCommands)
        if (c.kind == kind)
            return c.kindName;
    for (const CKindName& k : kOtherNames)
        if (k.kind == kind)
            return k.name;
    return std::string();
}

bool CanChangeInto(CElementData* item, int kind) { return item && item->GetParent() && item->CanChangeInto(kind); }

bool IsChangeTypeCounting() { return g_counting; }

// The result has three meanings: -1 says the children route doesn't apply, 0 that it applies but
// nothing can change, and a positive number that there is work. With two convertible children
// among three shown, countAll gives 2; without it the walk stops at the first hit and gives 1.
int CountChildrenChangeableInto(CElementData* item, int kind, bool countAll)
{
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    if (!topic || !topic->IsExpandedInCurrentMode() || topic->GetLastVisibleChild(kShown) < 0 || topic->AsForm() ||
        topic->GetTypeCode() == ET_CALENDAR_TOPIC || topic->AsFolderLink())
        return -1;
    // Raised only around the walk, so that checks reached through CanChangeInto can tell a count
    // from a real request via IsChangeTypeCounting.
    g_counting = true;
    int n = 0;
    // Runs from the last shown child to the first. The comma expression increments n for each
    // match, then yields !countAll to decide whether to break.
    for (int i = topic->GetLastVisibleChild(kShown); i >= 0; i = topic->GetPrevVisibleChild(i, kShown))
        if (CanChangeInto(topic->GetChild(i, kShown), kind) && (++n, !countAll))
            break;
    g_counting = false;
    return n;
}

bool OnUpdateChangeType(const CCommandScope& scope, int command)
{
    const int kind = ChangeKindOfCommand(command);
    if (kind == 0)
        return false;
    // One convertible item in the selection is enough to enable the command; ChangeSelection skips
    // the others.
    if (scope.lines && scope.lines->MultiSelection().HasMultiSelection()) {
        for (const auto& entry : scope.lines->MultiSelection().Entries())
            if (CanChangeInto(entry.element.Get(), kind))
                return true;
        return false;
    }
    return CanChangeInto(GetContextOrCurrentTarget(), kind);
}

void OnChangeType(const CCommandScope& scope, int command)
{
    const int kind = ChangeKindOfCommand(command);
    if (kind == 0)
        return;
    StartConversionRun();
    const std::string name = GetChangeKindName(kind);
    const std::string progress = "Changing into " + name + "...";
    // A multiple selection takes precedence over the current item, even if that item is an
    // expanded topic.
    if (scope.lines && scope.lines->MultiSelection().HasMultiSelection()) {
        ChangeSelection(scope, kind, name, progress);
        return;
    }
    CElementData* item = GetContextOrCurrentTarget();
    if (!item)
        return;
    LogUserAction(("Change " + item->GetTypeName() + " into " + name).c_str());
    if (item->IsReadOnly(true))
        return;
    // A file link whose target doesn't exist is refused before anything is counted or asked.
    if (auto* link = dynamic_cast<CFileLinkData*>(item); link && !FileExists(link->GetPath())) {
        Inform(link->GetPath() + "\nfile not found");
        return;
    }
    // One match is enough to choose the route, hence no full count. For -1 neither branch below is
    // taken and the item itself is converted.
    const int changeable = CountChildrenChangeableInto(item, kind, false);
    if (changeable == 0) {
        Inform("There are no items to change");
        return;
    }
    if (changeable > 0) {
        ChangeShownChildren(scope, item->AsCollection(), kind, name, progress);
        return;
    }
    if (!CanChangeInto(item, kind))
        return;
    // These three types get an extra question because their details are lost; other types convert
    // without asking here.
    const int type = item->GetTypeCode();
    if (type == ET_DELIVERY || type == ET_EMAIL_FILTER || type == ET_NEWSGROUP) {
        const std::string typeName = item->GetTypeName();
        const std::string question =
            "All " + typeName + " details will be lost.\nConvert this " + typeName + " into a " + name + "?";
        if (SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
            return;
    }
    COurWaitCursor wait(progress);
    item->ChangeIntoWithClones(kind, 0);
}
