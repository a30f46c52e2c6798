#include "commands/ClipboardCommands.h"

#include <vector>

#include "commands/CommandSupport.h"
#include "commands/CommandsHost.h"
#include "commands/DeleteCommands.h"
#include "document/DocData.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "foundation/WaitCursor.h"
#include "platform/DataSource.h"
#include "platform/PlatformHost.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

namespace {

constexpr const char* kLoseCutItems = "You already have item(s) on the clipboard which you may not\n"
                                      "have pasted anywhere. Please confirm that you want to lose the\n"
                                      "previous item(s) which you have cut.";
constexpr const char* kDiscardCutItems = "You already have item(s) on the clipboard which you may not\n"
                                         "have pasted anywhere. Please confirm that you want to discard the\n"
                                         "previous item(s) which you have cut.";

// The item a cut or copy starts from: the first selected line, else the current item.
CElementData* ClipboardTarget(const std::vector<CElementData*>& selected)
{
    return selected.empty() ? GetCurrentTarget() : selected.front();
}

// Items the cut leaves alone without a word: fields that belong to their message or report,
// e-mail grid headers, and items of a database that a handheld keeps in step.
bool IsRefusedForCut(CElementData* item)
{
    CCollectionData* parent = item->GetParent();
    if (item->IsFieldLike() && parent && (parent->AsEMail() || parent->AsReport()))
        return true;
    if (item->GetTypeCode() == ET_EMAIL_GRID_HEADER)
        return true;
    for (CElementData* up = parent; up; up = up->GetParent())
        if (up->AsDatabase() && up->IsHandheldSyncTarget())
            return true;
    return false;
}

// Cut items that were never pasted are lost by the next cut or copy: the user confirms that.
bool MayReplaceCutItems(const char* question)
{
    if (AreClipboardItemsPasted() || !HasOwnItemsOnClipboard())
        return true;
    return SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk;
}

// With two or more caption columns the user chooses between the items, the current column and
// its cells; -1 when cancelled.
int ChooseMode(CElementData* target, bool several, bool cut)
{
    if (target->GetSelectorColumnCount() < 2)
        return 0;
    CColumnModeRequest request;
    request.title = cut ? "Choose Data To Cut" : "Choose Data To Copy";
    request.group = cut ? "Cut" : "Copy";
    request.typeName = several ? std::string() : target->GetTypeName();
    request.several = several;
    request.selectedCount = several ? int(GetSelectedItems().size()) : 0;
    CCollectionData* topic = target->GetParent();
    request.hideCell = cut && topic && topic->FindGridHeader();
    const int mode = CommandsHost().dialogs.Get().ChooseColumnMode(request);
    return mode > 1 && request.hideCell ? 3 : mode;
}

void RunCut(int)
{
    const std::vector<CElementData*> selected = GetSelectedItems();
    const bool several = !selected.empty();
    CElementData* target = ClipboardTarget(selected);
    if (!target)
        return;
    CCollectionData* parent = target->GetParent();
    if (!parent || parent->IsReadOnly(true))
        return;
    bool locked = target->HasDeleteLocks();
    for (CElementData* item : selected)
        locked = locked || item->HasDeleteLocks();
    if (locked) {
        ShowDeleteLockedWarning(several);
        return;
    }
    if (IsRefusedForCut(target))
        return;
    for (CElementData* item : selected)
        if (IsRefusedForCut(item))
            return;
    if (!MayReplaceCutItems(kLoseCutItems))
        return;
    TraceCommand(several ? "Cut to clipboard multiple elements" : "Cut to clipboard ", several ? nullptr : target);
    const int mode = ChooseMode(target, several, true);
    if (mode < 0 || mode > 2)
        return;
    if (several || mode != 0) {
        CommandsHost().selector.Get().CutSelection(mode);
        return;
    }
    COurWaitCursor wait("Cutting...");
    BeginUndoStep();
    const bool copied = target->Cut();
    EndUndoStep();
    if (copied)
        SetClipboardItemsPasted(false);
}

void UpdateCut(int, CItemCommandState& state)
{
    CElementData* target = ClipboardTarget(GetSelectedItems());
    CCollectionData* parent = target ? target->GetParent() : nullptr;
    state.enabled = parent && target->CanDo(Op::Cut) && parent->CanDo(Op::MoveCheck, target);
}

void RunCopy(int)
{
    const std::vector<CElementData*> selected = GetSelectedItems();
    const bool several = !selected.empty();
    CElementData* target = ClipboardTarget(selected);
    if (!target || !target->GetParent())
        return;
    TraceCommand(several ? "Copy to clipboard multiple elements" : "Copy to clipboard ", several ? nullptr : target);
    if (!MayReplaceCutItems(kDiscardCutItems))
        return;
    const int mode = ChooseMode(target, several, false);
    if (mode < 0 || mode > 2)
        return;
    if (several || mode != 0) {
        CommandsHost().selector.Get().CopySelection(mode);
        return;
    }
    CThreadContextScope frameCopying(IsFrameCopying, SetFrameCopying, 1);
    COurWaitCursor wait("Copying...");
    target->Copy();
}

void UpdateCopy(int, CItemCommandState& state)
{
    if (HasMultiSelection()) {
        state.enabled = true;
        return;
    }
    CElementData* target = GetCurrentTarget();
    state.enabled = target && target->GetParent() && target->CanDo(Op::HasParent);
}

// What the clipboard offers that steers the paste's format.
struct CClipboardOffer {
    bool text = false;
    bool richText = false;
    bool gridCells = false;
    bool spreadsheet = false;
};

CClipboardOffer ExamineOffer(const COleDataSource& data)
{
    CClipboardOffer offer;
    const UINT rtf = RegisterClipboardFormat("Rich Text Format");
    const UINT sheets[] = {RegisterClipboardFormat("XlTable"), RegisterClipboardFormat("Biff5"),
                           RegisterClipboardFormat("Biff4"), RegisterClipboardFormat("Biff3"),
                           RegisterClipboardFormat("Biff"), RegisterClipboardFormat("Wk1")};
    for (UINT format : data.GetFormats()) {
        offer.text = offer.text || format == CF_TEXT;
        offer.richText = offer.richText || format == rtf;
        offer.gridCells = offer.gridCells || format == ClipFormats().gridCells;
        for (UINT sheet : sheets)
            offer.spreadsheet = offer.spreadsheet || format == sheet;
    }
    return offer;
}

bool IsPasteRefused(CCollectionData* topic)
{
    if (topic->IsReadOnly(true) || !topic->IsExpandedInCurrentMode())
        return true;
    return topic->AsDatabase() && topic->IsHandheldSyncTarget();
}

void RunPaste(int command)
{
    CCollectionData* topic = CElementData::CurrentElement ? GetInsertionTarget() : nullptr;
    if (!topic)
        return;
    TraceCommand("Paste from clipboard into ", topic);
    if (IsPasteRefused(topic))
        return;
    const COleDataSource data = ReadClipboardDataObject();
    const CClipboardOffer offer = ExamineOffer(data);
    const bool plainText = command == ClipboardCmd::PastePlainText;
    UINT forced = 0;
    if (plainText) {
        if (!offer.text)
            return;
        forced = CF_TEXT;
    } else if (offer.text && offer.spreadsheet && offer.richText && !offer.gridCells) {
        forced = RegisterClipboardFormat("XlTable");
    }
    COurWaitCursor wait("Pasting...");
    CElementData* made = nullptr;
    {
        CElementAutoLock lock(topic);
        SetPendingUndoCode(kUndoPaste);
        BeginUndoStep();
        const int position = topic->AsDatabase() && topic == CElementData::CurrentElement
                                 ? -1
                                 : topic->GetCurrentChildIndex(2);
        made = topic->CreateItemsFromData(data, position, forced, 0, plainText);
        SetPendingUndoCode(0);
        EndUndoStep();
    }
    if (made)
        made->MakeCurrent(false, false, 0);
    SetClipboardItemsPasted(true);
}

void UpdatePaste(int command, CItemCommandState& state)
{
    state.enabled = false;
    CElementData* current = GetCurrentTarget();
    CCollectionData* topic = current ? GetInsertionTarget() : nullptr;
    if (!topic || !topic->IsExpandedInCurrentMode() || !current->CanDo(Op::Insert) || !topic->CanDo(Op::PasteCheck))
        return;
    IClipboardHost& clipboard = PlatformHost().clipboard.Get();
    if (command == ClipboardCmd::PastePlainText) {
        state.enabled = clipboard.IsClipboardFormatAvailable(CF_TEXT);
        return;
    }
    // Files count as what another program's objects are elsewhere: a paste makes links of them.
    const CClipFormats& own = ClipFormats();
    for (UINT format : {CF_TEXT, own.formattedText, own.attachments, RegisterClipboardFormat("FileContents"), CF_HDROP,
                        RegisterClipboardFormat("Rich Text Format"), CF_DIB})
        if (clipboard.IsClipboardFormatAvailable(format)) {
            state.enabled = true;
            return;
        }
    state.enabled = HasOwnItemsOnClipboard();
}

void RunInsertFromClipboard(int) { OnInsertFromClipboard(); }

void UpdateInsertFromClipboard(int, CItemCommandState& state)
{
    CElementData* current = GetCurrentTarget();
    CCollectionData* topic = current ? GetInsertionTarget() : nullptr;
    state.enabled = topic && topic->IsExpandedInCurrentMode() && current->CanDo(Op::InsertFromClipboard) &&
                    topic->CanDo(Op::PasteCheck2);
}

const CMainCommand kClipboardCommands[] = {
    {ClipboardCmd::Cut, &RunCut, &UpdateCut},
    {ClipboardCmd::Copy, &RunCopy, &UpdateCopy},
    {ClipboardCmd::Paste, &RunPaste, &UpdatePaste},
    {ClipboardCmd::PastePlainText, &RunPaste, &UpdatePaste},
    {ClipboardCmd::InsertFromClipboard, &RunInsertFromClipboard, &UpdateInsertFromClipboard},
};

} // namespace

CElementData* MakePastedNote(const std::string& text, UINT format)
{
    CElementData* created = CreateElementOfType(ET_NOTE);
    CDocData* note = created ? created->AsDocument() : nullptr;
    if (!note) {
        delete created;
        return nullptr;
    }
    // The text goes in as a paste into a note does: repaired or cleaned, and within the size a
    // note takes.
    std::string body = text;
    const bool inserted = format == RegisterClipboardFormat("Rich Text Format")
                              ? note->InsertRichText(text, 0)
                              : note->InsertClipboardText(body, nullptr, 0, format, false);
    if (!inserted) {
        delete created;
        return nullptr;
    }
    note->CompactCommands();
    note->SetCaret(0);
    return note;
}

std::span<const CMainCommand> ClipboardCommands() { return kClipboardCommands; }

std::vector<CPasteSpecialEntry> GetPasteSpecialEntries(const COleDataSource& data)
{
    // The formats a topic makes items of today; rich text, HTML, pictures, file attachments and
    // embedded objects have no kind here yet.
    const CClipFormats& own = ClipFormats();
    const CPasteSpecialEntry offered[] = {
        {own.element, "Korvane Element", "a new Element (Equivalent to duplication)"},
        {own.formattedText, "Korvane Text", "a new Note preserving all formatting"},
        {CF_TEXT, "Plain Text", "a new Note, no formatting available"},
        {CF_HDROP, "File Manager", "a new File Shortcut(s) or File Manager(s) in Selector, data will not be pasted"},
    };
    std::vector<CPasteSpecialEntry> entries;
    for (const CPasteSpecialEntry& entry : offered)
        if (data.GetData(entry.format))
            entries.push_back(entry);
    return entries;
}

void OnInsertFromClipboard()
{
    LogUserAction("Paste special");
    if (IsItemViewActive())
        return;
    CCollectionData* topic = CElementData::CurrentElement ? GetInsertionTarget() : nullptr;
    if (!topic || topic->IsReadOnly(true) || !topic->IsExpandedInCurrentMode())
        return;
    const COleDataSource data = ReadClipboardDataObject();
    const std::vector<CPasteSpecialEntry> entries = GetPasteSpecialEntries(data);
    const int chosen = CommandsHost().dialogs.Get().ChoosePasteSpecial(entries);
    if (chosen < 0 || size_t(chosen) >= entries.size())
        return;
    COurWaitCursor wait("Creating...");
    CElementData* made = nullptr;
    {
        CElementAutoLock lock(topic);
        SetPendingUndoCode(kUndoPaste);
        BeginUndoStep();
        made = topic->CreateItemsFromData(data, topic->GetCurrentChildIndex(2), entries[size_t(chosen)].format, 0, true);
        SetPendingUndoCode(0);
        EndUndoStep();
    }
    if (made)
        made->MakeCurrent(false, false, 0);
    SetClipboardItemsPasted(true);
}
