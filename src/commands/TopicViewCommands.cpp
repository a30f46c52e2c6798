#include "commands/TopicViewCommands.h"

#include <optional>
#include <string>

#include "commands/CommandFrame.h"
#include "commands/CommandSupport.h"
#include "commands/CommandsHost.h"
#include "commands/NoteModeCommands.h"
#include "datafiles/FileData.h"
#include "datafiles/RemoteFile.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr int kShown = 2;
constexpr int kStyleOnBit = 0x8000;
constexpr int kUndoCaptionPositions = 41;
constexpr int kUndoOwnCaptionPosition = 137;
constexpr int kUndoBackgrounds = 39;
constexpr int kUndoReadOnly = 42;
constexpr int kAllChildren = 4;

bool InRange(int command, int first, int last) { return command >= first && command <= last; }

bool IsCaptionLocation(int command) { return InRange(command, ItemCmd::CaptionNone, ItemCmd::CaptionSide); }
bool IsBackground(int command) { return InRange(command, ItemCmd::BackgroundFirst, ItemCmd::BackgroundLast); }

// The child on the topic's top line, when the topic is expanded and shows one.
CElementData* TopShownChild(CCollectionData* topic)
{
    if (!topic->IsExpandedInCurrentMode())
        return nullptr;
    const int top = topic->GetLastVisibleChild(kShown);
    return top >= 0 ? topic->GetChild(top, kShown) : nullptr;
}

const char* StyleName(int command)
{
    switch (command) {
    case ItemCmd::Bold: return "bold";
    case ItemCmd::Italic: return "italic";
    case ItemCmd::Underline: return "underline";
    default: return "strikeout";
    }
}

// Undo codes of a style set over the children, and of the topic's own style.
int ChildrenStyleUndo(int command)
{
    switch (command) {
    case ItemCmd::Bold: return 34;
    case ItemCmd::Italic: return 35;
    case ItemCmd::Strikeout: return 36;
    default: return 37;
    }
}
int OwnStyleUndo(int command) { return ChildrenStyleUndo(command) + 88; }

struct CVisit {
    bool (CElementData::*visitor)(void*);
    int value;
};

int VisitChild(CElementData* element, void* context, int)
{
    auto* visit = static_cast<CVisit*>(context);
    if (!element->IsReadOnlyQuick()) {
        (element->*visit->visitor)(&visit->value);
        element->SetModified(true);
        element->RedrawView();
        ElementsHost().views.Get().UpdateViewGeometry(element);
        ElementsHost().selector.Get().RefreshSelectorLine(element);
    }
    return 1;
}

// Asks whether the change goes to the children or to all descendants, then applies it in one
// undo step; false when the user cancelled.
bool ApplyToChildren(CCollectionData* topic, const std::string& question, int undoCode,
                     CCollectionData::ChildCallback visit, void* context, const char* waitText = nullptr)
{
    uint32_t options = FEC_CHILDREN;
    if (!topic->ApplyToChildrenConfirmed(kShown, question, FEC_SELF_FIRST | FEC_CHILDREN, options))
        return false;
    std::optional<COurWaitCursor> wait;
    if (waitText)
        wait.emplace(waitText);
    CRedrawLock freeze(GetCommandScope().lines);
    BeginUndoStep();
    RecordUndoSnapshot(topic, undoCode);
    EndUndoStep();
    topic->ForEachChild(kShown, visit, context, int(options) | FEC_KEEP_UNDO);
    ElementsHost().selector.Get().RefreshOutline();
    return true;
}

bool ApplyToChildren(CCollectionData* topic, const std::string& question, int undoCode, CVisit visit)
{
    return ApplyToChildren(topic, question, undoCode, VisitChild, &visit);
}

// Read-only children are visited too: they may be the ones set writable.
int VisitReadOnly(CElementData* element, void* on, int)
{
    element->SetReadOnlyVisitor(on);
    ElementsHost().selector.Get().RefreshSelectorLine(element);
    return 1;
}

int VisitWrap(CElementData* element, void* mode, int)
{
    const int wrap = *static_cast<int*>(mode);
    CDocData* note = element->AsDocument();
    if (note && !note->IsReadOnlyQuick() && note->GetWrapMode() != wrap) {
        note->SetWrapMode(wrap);
        note->SetChanged(true, true);
        note->RedrawView();
    }
    return 1;
}

CDocData* TopShownNote(CCollectionData* topic)
{
    CElementData* top = TopShownChild(topic);
    return top ? top->AsDocument() : nullptr;
}

bool HasNoWrapMode(CCollectionData* topic)
{
    return topic->AsDatabase() || topic->GetTypeCode() == ET_CALENDAR_TOPIC || topic->AsFolderLink();
}

// The children's notes switch to the mode the top one does not have.
void RunWrapMode(CCollectionData* topic)
{
    CDocData* top = TopShownNote(topic);
    if (!top || HasNoWrapMode(topic))
        return;
    TraceCommand("Change wrap mode for ", topic);
    int mode = top->GetWrapMode() == DOC_WRAP_SCREEN ? DOC_WRAP_PRINTER : DOC_WRAP_SCREEN;
    ApplyToChildren(topic, std::string("Change wrap mode ") + (mode == DOC_WRAP_SCREEN ? "to Screen?" : "to Printer?"),
                    kUndoGroupWrapMode, VisitWrap, &mode, "changing wrap mode...");
}

// A remote data file with a transfer running cannot change now.
bool IsBusyRemoteFile(CElementData* item)
{
    CFileData* file = item->AsFile();
    const CRemoteFile* record = file ? file->GetRemoteFile() : nullptr;
    return record && record->m_nTransferState != CRemoteFile::RFS_IDLE;
}

// The enabling shared by the attribute commands: not read-only, not the Recycle Bin, and
// expanded or inside a topic.
bool AttributesEditable(CCollectionData* topic)
{
    return !topic->IsReadOnlyQuick() && !topic->AsRecycleBin() &&
           (topic->IsExpandedInCurrentMode() || topic->GetParentElement());
}

void RunTextStyle(CCollectionData* topic, int command)
{
    if (CElementData* top = TopShownChild(topic)) {
        const bool on = !HasTextStyle(top, command);
        const std::string question = std::string("Turn ") + StyleName(command) + (on ? " on?" : " off?");
        ApplyToChildren(topic, question, ChildrenStyleUndo(command),
                        CVisit{&CElementData::ApplyTextStyleVisitor, command | (on ? kStyleOnBit : 0)});
        return;
    }
    if (topic->IsReadOnly(true))
        return;
    ElementsHost().undo.Get().RecordUndo(OwnStyleUndo(command), topic);
    int value = command | (HasTextStyle(topic, command) ? 0 : kStyleOnBit);
    CommandsHost().selector.Get().EndEdit();
    topic->ApplyTextStyleVisitor(&value);
    topic->SetModified(true);
    ElementsHost().selector.Get().RefreshSelectorLine(topic);
}

void RunCaptionLocation(CCollectionData* topic, int command)
{
    const int position = command - ItemCmd::CaptionNone;
    if (TopShownChild(topic) && !GetContextMenuElement()) {
        static const char* const questions[] = {"Hide captions?", "Position captions on top?",
                                                "Position captions to the left?"};
        ApplyToChildren(topic, questions[position], kUndoCaptionPositions,
                        CVisit{&CElementData::SetCaptionPositionVisitor, position});
        return;
    }
    if (topic->IsReadOnly(true))
        return;
    ElementsHost().undo.Get().RecordUndo(kUndoOwnCaptionPosition, topic);
    topic->SetCaptionPosition(position);
    ElementsHost().views.Get().UpdateViewGeometry(topic);
}

void ToggleOverstuffingProtection(CCollectionData* topic)
{
    const bool on = !(topic->GetTopicFlags() & CCollectionData::TF_OVERSTUFF);
    topic->SetTopicFlag(CCollectionData::TF_OVERSTUFF, on);
    topic->SetModified(true);
    if (on) {
        int index = 0;
        topic->ProtectFromOverstuffing(0, index);
    }
}

void Sort(CCollectionData* topic)
{
    if (!topic->IsExpandedInCurrentMode()) {
        SafeMessageBox("Please expand Topic first.", Msg::Ok | Msg::IconStop);
        return;
    }
    if (!topic->IsReadOnly(true))
        topic->SortCommand();
}

bool CanProtectFromOverstuffing(CCollectionData* topic)
{
    static constexpr int kinds[] = {ET_TOPIC, ET_FILE, ET_DELIVERY, ET_EMAIL_FILTER, ET_NEWSGROUP, ET_GROUP_DELIVERY, 49};
    const int type = topic->GetTypeCode();
    bool kind = false;
    for (int k : kinds)
        kind = kind || type == k;
    return kind && topic->GetParentElement() && !topic->IsReadOnlyQuick();
}

// A topic (not a data file: its own Save As is the file command) that Save As may copy into a
// new data file.
bool CanSaveTopicAs(CCollectionData* topic)
{
    return !topic->IsReadOnlyQuick() && !topic->HasState(State::HoldsLockSlot) && !topic->AsForm() &&
           !topic->GetSyncItem() && topic->GetParent();
}

} // namespace

bool RunTopicReadOnly(CElementData* subject)
{
    CCollectionData* topic = subject ? subject->AsCollection() : nullptr;
    if (!topic)
        return false;
    CElementData* parent = topic->GetParentElement();
    if (!parent || parent->IsReadOnly(false) || IsBusyRemoteFile(topic))
        return true;
    if (topic->IsExpandedInCurrentMode() && topic->GetChildCount(kAllChildren) > 0) {
        if (topic->HasAttr(Attr::ReadOnly)) {
            SafeMessageBox("Please collapse Topic first.", Msg::Ok | Msg::IconStop);
            return true;
        }
        const int top = topic->GetLastVisibleChild(kAllChildren);
        CElementData* child = top >= 0 ? topic->GetChild(top, kAllChildren) : nullptr;
        bool on = !(child && child->HasAttr(Attr::ReadOnly));
        TraceCommand("Set read-only for ", topic);
        ApplyToChildren(topic, std::string("Set read-only ") + (on ? "on?" : "off?"), kUndoReadOnly, VisitReadOnly,
                        &on, "setting read-only...");
        return true;
    }
    // The topic itself becomes read-only: the data files inside first give up write access.
    if (!topic->IsReadOnly(false))
        ReleaseWriteAccessBelow(topic);
    return false;
}

bool UpdateTopicCommand(CCollectionData* topic, int command, CItemCommandState& state)
{
    if (!topic)
        return false;
    state = CItemCommandState{};
    if (IsTextStyleCommand(command)) {
        if (HasMultiSelection())
            return false; // the items' own command
        CElementData* top = TopShownChild(topic);
        state.enabled = AttributesEditable(topic);
        state.checked = HasTextStyle(top ? top : topic, command);
    } else if (IsCaptionLocation(command)) {
        CElementData* top = TopShownChild(topic);
        state.enabled = AttributesEditable(topic);
        state.checked = (top ? top : topic)->GetCaptionPosition() == command - ItemCmd::CaptionNone;
    } else if (IsBackground(command)) {
        return false; // the enabling is the item's
    } else if (command == TopicCmd::ProtectFromOverstuffing) {
        state.enabled = CanProtectFromOverstuffing(topic);
        state.checked = (topic->GetTopicFlags() & CCollectionData::TF_OVERSTUFF) != 0;
    } else if (command == TopicCmd::Sort) {
        state.enabled = topic->GetChildCount(kShown) > 1 && !topic->IsReadOnlyQuick() &&
                        !(topic->GetTopicFlags() & CCollectionData::TF_AUTO_SORT);
    } else if (command == ID_FILE_SAVE_AS) {
        if (topic->AsFile())
            return false; // the data file's own
        state.enabled = CanSaveTopicAs(topic);
    } else if (command == ID_WRAP_TO_SCREEN) {
        if (HasMultiSelection())
            return false; // the main window's
        CDocData* top = TopShownNote(topic);
        state.enabled = top && !HasNoWrapMode(topic);
        state.checked = state.enabled && top->GetWrapMode() == DOC_WRAP_SCREEN;
    } else {
        return false;
    }
    return true;
}

bool RunTopicCommand(CCollectionData* topic, int command)
{
    if (!topic)
        return false;
    if (IsTextStyleCommand(command)) {
        if (HasMultiSelection())
            return false;
        TraceCommand("Set text style for ", topic);
        RunTextStyle(topic, command);
    } else if (IsCaptionLocation(command)) {
        TraceCommand("Set caption location for ", topic);
        RunCaptionLocation(topic, command);
    } else if (IsBackground(command)) {
        if (GetContextMenuElement() || !TopShownChild(topic))
            return false; // the item's own colour
        TraceCommand("Set background color for ", topic);
        ApplyToChildren(topic, "Set background color?", kUndoBackgrounds,
                        CVisit{&CElementData::SetBackgroundColorVisitor, command - ItemCmd::BackgroundFirst});
    } else if (command == TopicCmd::ProtectFromOverstuffing) {
        TraceCommand("Protect Topic from Overstuffing for ", topic);
        ToggleOverstuffingProtection(topic);
    } else if (command == TopicCmd::Sort) {
        TraceCommand("Perform Sorting for ", topic);
        Sort(topic);
    } else if (command == ID_FILE_SAVE_AS) {
        if (topic->AsFile())
            return false;
        TraceCommand("Save As ", topic);
        if (CanSaveTopicAs(topic))
            SaveTopicAs(topic);
    } else if (command == ID_WRAP_TO_SCREEN) {
        if (HasMultiSelection())
            return false;
        RunWrapMode(topic);
    } else {
        return false;
    }
    return true;
}
