/*
 * Decides when the commands of an item view are available and carries them out. UpdateItemCommand
 * computes the state of a command, and RunItemCommand offers the command to one group of handlers
 * after another until one returns true. True means that the command was answered, even if a
 * read-only item or a missing parent kept it from changing anything. Some commands act on the
 * view's own item, others on CurrentTarget, which prefers ContextMenuItem to the current element,
 * so the item passed in and the item changed can differ.
 */
#include "views/ItemCommands.h"

#include <algorithm>
#include <cstdint>

#include "document/DocData.h"
#include "elements/BrowseHistory.h"
#include "elements/ElemData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/FoundationHost.h"
#include "views/KeywordColoring.h"
#include "views/ViewsHost.h"
#include "foundation/AppServices.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "topics/CollData.h"

// Shared by the enabling rules and the handlers through CurrentTarget. ShowItemContextMenu sets it
// before the menu opens and clears it when nothing was chosen; after a choice it stays set, so
// that the chosen command finds its target.
CElementData* ContextMenuItem = nullptr;

namespace {

bool InRange(int command, int first, int last) { return command >= first && command <= last; }

// The items the commands act on: the current one, a collapsed grid topic standing for its
// children left to the topics.
CElementData* CurrentTarget() { return ContextMenuItem ? ContextMenuItem : CElementData::CurrentElement; }

bool IsEditableHere(CElementData* item) { return item && item->IsNotReadOnlyHere(); }
bool IsFramed(CElementData* item) { return item->HasState(State::OperationsAllowed); }
bool IsDivider(CElementData* item) { return item->GetTypeCode() == ET_DIVIDER; }
// Whether the item's kind has a model for its new items, and the item is not that model yet.
bool MayBecomeDefaultModel(CElementData* item)
{
    // A class without an entry among the element kinds gives null and so can't become a model.
    const ElementKindInfo* kind = FindElementKind(item->GetRuntimeClass()->m_lpszClassName);
    return kind && kind->takesPartInTemplates && !item->HasDefaultTemplate();
}

void TraceFor(const std::string& what, CElementData* item, const std::string& after = std::string())
{
    LogUserAction((what + item->GetTypeName() + after).c_str());
}

// Returns true on refusal too, because the command has been answered. The default case is
// strikeout, so callers must first check the command with IsTextStyleCommand.
bool ToggleStyleCommand(CElementData* item, int command)
{
    if (!item->GetParentElement() || item->IsReadOnly(true))
        return true;
    switch (command) {
    case ItemCmd::Bold: item->ToggleBold(!item->IsBold()); break;
    case ItemCmd::Italic: item->ToggleItalic(!item->IsItalic()); break;
    case ItemCmd::Underline: item->ToggleUnderline(!item->IsUnderline()); break;
    default: item->ToggleStrikeout(!item->IsStrikeout()); break;
    }
    return true;
}


// The caption location, colours and styles of one item copied to another.
void CopyAppearance(CElementData* to, const CElementData* from)
{
    constexpr uint32_t appearance = Attr::BackgroundMask | Attr::CaptionPosMask | Attr::CaptionColorMask | Attr::Bold |
                                    Attr::Italic | Attr::Underline | Attr::Strikeout;
    // Only the masked bits come from the source; the target keeps its other attribute bits.
    const uint32_t next = (to->GetAttributes() & ~appearance) | (from->GetAttributes() & appearance);
    // An item that already looks the same is neither marked as modified nor redrawn.
    if (next == to->GetAttributes())
        return;
    to->SetAttributesRaw(next);
    to->SetModified(true);
    to->RedrawView();
    ElementsHost().selector.Get().RefreshSelectorLine(to);
}

// An expanded topic spreads the frame of one of its children over the others; any other item
// spreads its own frame over its siblings. In both cases topic ends up as the parent whose
// children are changed, and source as the child to copy from.
void CopyFrameToAll(CElementData* item)
{
    CCollectionData* topic = item->AsCollection();
    CElementData* source = nullptr;
    bool children = false;
    if (topic && topic->IsExpanded()) {
        // Picks the child with the highest index that has a view. Children are stored in reverse
        // of the display order, so this is the one shown first.
        for (int i = topic->GetChildCount() - 1; i >= 0 && !source; --i)
            if (topic->GetChildAt(i) && topic->GetChildAt(i)->GetView())
                source = topic->GetChildAt(i);
        if (!source)
            return;
        children = true;
    } else {
        source = item;
        topic = item->GetParent();
        if (!topic)
            return;
    }
    LogUserAction(("Copy frame from " + source->GetTypeName() + " to all items in Topic").c_str());
    const std::string question = source->GetCaption() + "\n\nDistribute the frame of this item to all " +
                                 (children ? "CHILDREN?" : "SIBLINGS?");
    if (FoundationHost().messages.Get().ShowMessage(question, Msg::OkCancel | Msg::IconQuestion) != Msg::IdOk)
        return;
    // Recorded after the confirmation, so that Cancel leaves no undo step, and before the first
    // change, so that the step covers all the children at once.
    ElementsHost().undo.Get().RecordUndo(50, topic);
    for (CElementData* child : topic->GetChildArray())
        if (child && child != source)
            CopyAppearance(child, source);
}

// Walks down from the root, taking the last visible child at each level for as long as that child
// is an expanded topic. A collapsed topic, a topic without visible children or an item that is no
// topic ends the walk and is activated.
void GoToEnd()
{
    CElementData* item = CElementModel::GetRootFile();
    while (item) {
        CCollectionData* topic = item->AsCollection();
        if (!topic || !topic->IsExpanded())
            break;
        // The lowest index is the last line shown.
        const int first = topic->GetFirstVisibleChild(1);
        if (first < 0)
            break;
        item = topic->GetChild(first, 1);
        if (!item || !item->AsCollection())
            break;
    }
    if (item)
        item->Activate();
}

void NewItemOfSameType(CElementData* item)
{
    LogUserAction(("Create a new item of the same type as " + item->GetTypeName()).c_str());
    CCollectionData* parent = item->GetParent();
    if (!parent)
        return;
    CElementData* copy = item->CreateSameType();
    if (!copy)
        return;
    copy->CopyFrom(*item, true, true);
    // Cleared after CopyFrom, so that no caption taken over from the item remains.
    copy->SetCaption(std::string());
    // The parent owns the copy only after INSERT_OK; on any other result it still belongs to this
    // function and is deleted here.
    if (parent->InsertChildWithClones(item->GetIndexInParent() + 1, copy, true) != INSERT_OK)
        delete copy;
}

void ToggleDeleteLock(CElementData* item)
{
    item->SetDeleteLock(!item->HasAttr(Attr::DeleteLocked));
    ElementsHost().selector.Get().RedrawSelector();
}

} // namespace

bool IsTextStyleCommand(int command)
{
    return command == ItemCmd::Bold || command == ItemCmd::Italic || command == ItemCmd::Underline ||
           command == ItemCmd::Strikeout;
}

// As in ToggleStyleCommand, any command other than the first three is read as strikeout, so the
// command must be a text style.
bool HasTextStyle(CElementData* item, int command)
{
    switch (command) {
    case ItemCmd::Bold: return item->IsBold();
    case ItemCmd::Italic: return item->IsItalic();
    case ItemCmd::Underline: return item->IsUnderline();
    default: return item->IsStrikeout();
    }
}

bool IsMultiSelectionCommand(int command)
{
    // 126 and 168 are ItemCmd::ReadOnly and ItemCmd::PinUp, so the gate lets these two through
    // while several lines are selected.
    static const int commands[] = {104, 105, 126, 168, 698, 699, 701, 702, 737, 1107, 1262, 1526, 1548, 57602, 57634, 57635};
    return std::find(std::begin(commands), std::end(commands), command) != std::end(commands);
}

// Consulted when states are computed; RunItemCommand does not ask it again.
bool PassesCommandGate(int command)
{
    return !ElementsHost().selector.Get().SelectorHasMultiSelection() || IsMultiSelectionCommand(command);
}

// A linkId of 0 stands for no chain and is refused. An item that is in no chain simply joins; one
// that is already in chain linkId gives false, since nothing would change; one in another chain
// makes the user choose between replacing, merging and cancelling.
bool CreateLinkFrom(CElementData* target, uint32_t linkId)
{
    if (linkId == 0 || !target)
        return false;
    TraceFor("Create link from ", target);
    if (target->IsReadOnly(true))
        return false;
    if (target->HasAttr(Attr::Linked)) {
        if (target->GetLinkId() == linkId)
            return false;
        // The question of the other link chain: 6 replace, 7 link together.
        const std::vector<CMessageButton> buttons{
            {"&Replace", Msg::IdYes, true}, {"&Link Together", Msg::IdNo}, {"&Cancel", Msg::IdCancel}};
        const int answer = FoundationHost().messages.Get().AskWithButtons("The item already belongs to another link chain.", buttons, CMessageOptions{});
        // Merging renames the item's old chain through the root: with the item in chain 5 and
        // linkId 9, id 5 is replaced by 9. The item's own id is part of that, so the function
        // returns without going on to SetLinkId.
        if (answer == Msg::IdNo) {
            if (CElementData* root = CElementModel::GetRootFile())
                root->ReplaceLinkId(target->GetLinkId(), linkId);
            return true;
        }
        if (answer != Msg::IdYes)
            return false;
    }
    target->SetLinkId(linkId);
    // The id and the Linked bit belong together: other code here tests the bit before it uses the
    // id, and Remove Link clears both.
    target->SetAttributesRaw(target->GetAttributes() | Attr::Linked);
    target->SetChanged(true, true);
    ElementsHost().selector.Get().RefreshSelectorLine(target);
    return true;
}

bool CanCreateLinkHere()
{
    CElementData* current = CurrentTarget();
    if (!current)
        return true;
    // The parent may put another item in place of its child, or none at all, which is why current
    // is tested for null again below.
    if (CCollectionData* parent = current->GetParent())
        current = parent->ResolveGridChild(current);
    return current && IsEditableHere(current) && !current->IsInsideFolderLink() && IsFramed(current) &&
           !IsDivider(current);
}

bool LinkToListedItem(uint32_t linkId) { return CreateLinkFrom(CurrentTarget(), linkId); }

// Two items are in play: item is the one whose view asks, current is the one that link and keyword
// commands act on. The rules should stay in step with the matching handlers, which repeat part of
// the conditions when the command runs.
bool UpdateItemCommand(CElementData* item, int command, CItemCommandState& s)
{
    // Answered before the null test because browsing needs no item. Both commands stay enabled
    // even with an empty history; running them then puts a message in the status text.
    if (command == ItemCmd::BrowseBack || command == ItemCmd::BrowseForward) {
        s = CItemCommandState{true, false, {}};
        return true;
    }
    if (!item)
        return false;
    const bool gate = PassesCommandGate(command);
    CElementData* current = CurrentTarget();
    CElementData* parent = item->GetParentElement();
    // Starts from disabled and unchecked, so each branch sets only what applies to its command.
    s = CItemCommandState{};
    if (IsTextStyleCommand(command)) {
        s.enabled = gate && parent && IsEditableHere(item);
        s.checked = HasTextStyle(item, command);
    } else if (InRange(command, ItemCmd::CaptionNone, ItemCmd::CaptionSide)) {
        s.enabled = gate && IsEditableHere(item) && !item->IsMaximizedNow() && parent && !item->IsPinnedUp();
        // The offset from the first id is the position itself: CaptionNone + 2 is checked when the
        // caption position is 2.
        s.checked = item->GetCaptionPosition() == command - ItemCmd::CaptionNone;
    } else if (command == ItemCmd::PinUp) {
        const bool pinned = item->GetPinupAncestor() != nullptr;
        // The toolbar button's picture follows the pinned state: the table starts unpinned.
        static bool pinnedPictureShown = false;
        // The remembered state is static and so common to all items. The image is set only when it
        // has to change: moving from a pinned item to an unpinned one switches it once from 26 to
        // 17, and further updates leave the button alone.
        if (pinned != pinnedPictureShown) {
            pinnedPictureShown = pinned;
            FoundationHost().appServices.Get().SetToolbarButtonImage(ItemCmd::PinUp, pinned ? 26 : 17);
        }
        s.checked = pinned;
        // A pinned item keeps the command enabled even if CanPinUp is false, or it could not be
        // unpinned.
        s.enabled = gate && parent && (item->CanPinUp() || pinned);
    } else if (command == ItemCmd::FitToParent) {
        s.enabled = parent && parent->AsForm() && !parent->AsEMail();
        s.checked = (item->GetLayoutFlags() & LayoutFlag::RoundUnits) != 0;
    } else if (InRange(command, ItemCmd::CaptionColorFirst, ItemCmd::CaptionColorLast) ||
               InRange(command, ItemCmd::BackgroundFirst, ItemCmd::BackgroundLast)) {
        // Enabled without looking at the item; the handler tests for read-only when a colour is
        // chosen.
        s.enabled = true;
    } else if (command == ItemCmd::LinkStart) {
        s.enabled = gate && current && IsEditableHere(current) && !IsDivider(current) && IsFramed(current) &&
                    !current->IsInsideFolderLink();
    } else if (command == ItemCmd::CreateLink) {
        // CanCreateLinkHere is true without a target, so it says nothing about whether there is an
        // item to link. The nonzero id requires that a chain was chosen before, as Start Link
        // does.
        s.enabled = gate && CanCreateLinkHere() && CElementData::CurrentLinkId != 0;
    } else if (command == ItemCmd::RemoveLink || command == ItemCmd::GoToLink) {
        s.enabled = gate && current && IsFramed(current) && !current->AsFolderLink() && current->HasAttr(Attr::Linked);
    } else if (command == ItemCmd::ColorizeKeywords) {
        s.enabled = CanColorizeKeywords(current ? current : item);
    } else if (command == ItemCmd::LockFromDeleting) {
        s.enabled = IsEditableHere(item) && !item->IsInsideFolderLink() && !IsDivider(item);
        s.checked = item->HasAttr(Attr::DeleteLocked);
    } else if (command == ItemCmd::ReadOnly) {
        s.checked = item->IsReadOnly(false);
        CElementData* p = item->GetParentElement();
        // A read-only parent disables the command, because the handler refuses to toggle an item
        // below such a parent. Records and columns are excluded in both places as well.
        s.enabled = gate && !item->AsRecord() && !item->AsColumn() && p && !p->IsReadOnly(false) && IsFramed(item) &&
                    !IsDivider(item) && !item->IsInsideFolderLink() && !item->IsInForeignRecycleBin(true);
    } else if (command == ItemCmd::Template) {
        s.enabled = gate && parent && !item->AsRecycleBin() && !item->IsInForeignRecycleBin(false) &&
                    !item->IsInsideFolderLink() && !parent->AsForm() && IsFramed(item);
        // The text names what the command will do next, not the present state.
        s.text = item->HasAttr(Attr::Template) ? "&Remove" : "&Add";
    } else if (command == ItemCmd::MakeDefaultModel) {
        s.enabled = gate && MayBecomeDefaultModel(item) && !item->AsRecycleBin() && !item->IsInForeignRecycleBin(false) &&
                    !item->IsInsideFolderLink() && IsEditableHere(item);
    } else if (command == ItemCmd::Dial) {
        s.enabled = ViewsHost().tools.Get().IsDialerEnabled();
    } else if (command == ItemCmd::NewSameType || command == ItemCmd::GoToEnd || command == ItemCmd::GoToWebAddress ||
               command == ItemCmd::ItemInfo) {
        s.enabled = true;
    } else if (command == ItemCmd::CopyFrame) {
        // Follows the two cases of CopyFrameToAll: either the item has a parent, and so possibly
        // siblings, or it is an expanded topic with at least one child that has a view.
        CCollectionData* topic = item->AsCollection();
        bool childWindows = false;
        if (topic && topic->IsExpanded())
            for (CElementData* child : topic->GetChildArray())
                childWindows = childWindows || (child && child->GetView());
        s.enabled = parent || childWindows;
    } else {
        return false;
    }
    return true;
}

// Tries three sources in order: the caption edit, the note being edited, and last the stored
// caption and text. Only the first two can give a caret; -1 tells the dialer that there is none.
void DialTextOf(CElementData* item, std::string& text, int& caret)
{
    caret = -1;
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    // A caption being edited in place: what the edit holds (the whole caption or its column).
    if (selector.GetCaptionEditText(text, caret))
        return;
    // Set again because the failed call above received caret by reference and may have changed it.
    caret = -1;
    CDocData* note = item ? item->AsDocument() : nullptr;
    constexpr int kItemPane = 2;
    // The caret counts only while the user is in the note itself: it must be the current element
    // and the item pane must be active. Otherwise the note is treated like any other item below.
    if (note && item == CElementData::CurrentElement && ElementsHost().application.Get().GetActivePane() == kItemPane) {
        text = note->GetText(TF_WHOLE | TF_DISPLAY, -1);
        caret = note->GetPlainTextCaret();
        return;
    }
    if (!item) {
        text.clear();
        return;
    }
    // On a line of caption columns only the current column is the caption.
    const std::string caption =
        item->GetSelectorColumnCount() > 1 ? item->GetCaptionColumn(selector.GetCurrentColumn()) : item->GetCaption();
    // The caption comes first, then the text: caption "Bob" and text "555" give "Bob\r555".
    text = caption + "\r" + (note ? note->GetText(TF_WHOLE | TF_DISPLAY, -1) : item->GetText());
}

namespace {

// Returns true even when there is nowhere to go, since the command was answered with a status
// text.
bool RunBrowseCommand(int command)
{
    if (command == ItemCmd::BrowseBack) {
        LogUserAction("Go to last item edited");
        if (!GoBack())
            SetStatusText("Browse Undo stack is empty.");
        return true;
    }
    if (command == ItemCmd::BrowseForward) {
        LogUserAction("Go to next item edited");
        if (!GoForward())
            SetStatusText("Browse Redo stack is empty.");
        return true;
    }
    return false;
}

// The caption's place and colour, the background, the fit to the parent form.
bool RunLookCommand(CElementData* item, int command)
{
    if (InRange(command, ItemCmd::CaptionNone, ItemCmd::CaptionSide)) {
        TraceFor("Set caption location for ", item);
        // A pinned-up or read-only item keeps its caption position, and the command still counts
        // as answered.
        if (item->IsPinnedUp() || item->IsReadOnly(true))
            return true;
        // The undo step is recorded before the change, so that it holds the old position. The same
        // order is kept for the other changes below.
        ElementsHost().undo.Get().RecordUndo(137, item);
        item->SetCaptionPosition(command - ItemCmd::CaptionNone);
        ElementsHost().views.Get().UpdateViewGeometry(item);
        return true;
    }
    if (command == ItemCmd::FitToParent) {
        TraceFor("Toggle Fit to Parent for ", item);
        CElementData* parent = item->GetParentElement();
        if (!parent || !parent->AsForm() || parent->AsEMail())
            return true;
        ElementsHost().undo.Get().RecordUndo(138, item);
        // The exclusive or flips this one flag and leaves the other layout flags as they are;
        // running the command twice restores the first state.
        item->SetLayoutFlagsRaw(item->GetLayoutFlags() ^ LayoutFlag::RoundUnits);
        item->SetModified(true);
        item->CloseView(0);
        return true;
    }
    if (InRange(command, ItemCmd::CaptionColorFirst, ItemCmd::CaptionColorLast)) {
        // Colours go to the command target, and to the view's own item only when there is no
        // target. The caption position and the fit above always use the view's item.
        CElementData* target = CurrentTarget() ? CurrentTarget() : item;
        TraceFor("Edit Caption Color for", target);
        if (!target->IsReadOnly(true)) {
            ElementsHost().undo.Get().RecordUndo(149, target);
            target->SetCaptionColorIndex(command - ItemCmd::CaptionColorFirst);
            target->RedrawView();
        }
        return true;
    }
    if (InRange(command, ItemCmd::BackgroundFirst, ItemCmd::BackgroundLast)) {
        CElementData* target = CurrentTarget() ? CurrentTarget() : item;
        TraceFor("Edit Background Color for", target);
        if (target->IsReadOnly(true))
            return true;
        // Colouring the note one is typing in is no undo step.
        const bool typing = target == CElementData::CurrentElement && ElementsHost().application.Get().GetActivePane() == 2;
        if (!typing)
            ElementsHost().undo.Get().RecordUndo(132, target);
        target->SetBackgroundColor(command - ItemCmd::BackgroundFirst);
        target->RedrawView();
        return true;
    }
    return false;
}

// Takes no item, because link commands work solely on CurrentTarget; without one they are answered
// and do nothing.
bool RunLinkCommand(int command)
{
    if (command == ItemCmd::LinkStart) {
        CElementData* current = CurrentTarget();
        if (!current)
            return true;
        TraceFor("Start link to ", current);
        // An item that already belongs to a chain keeps its id, so starting from a member of chain
        // 7 makes 7 the current chain. Only an unlinked item, or one with id 0, asks StartLink for
        // a chain, and a result of 0 leaves CurrentLinkId unchanged.
        if (!current->HasAttr(Attr::Linked) || current->GetLinkId() == 0)
            if (current->StartLink() == 0)
                return true;
        CElementData::CurrentLinkId = current->GetLinkId();
        return true;
    }
    if (command == ItemCmd::CreateLink) {
        CreateLinkFrom(CurrentTarget(), CElementData::CurrentLinkId);
        return true;
    }
    if (command == ItemCmd::RemoveLink) {
        CElementData* current = CurrentTarget();
        if (!current)
            return true;
        TraceFor("Remove links from ", current);
        if (!current->HasAttr(Attr::Linked) || current->IsReadOnly(true))
            return true;
        ElementsHost().undo.Get().RecordUndo(144, current);
        // Called while the item still carries its link id and Linked bit; both are cleared only
        // afterwards.
        current->ReleaseLastLinkPartner(144);
        current->SetLinkId(0);
        current->SetAttributesRaw(current->GetAttributes() & ~Attr::Linked);
        current->SetChanged(true, true);
        ElementsHost().selector.Get().RefreshSelectorLine(current);
        return true;
    }
    if (command == ItemCmd::GoToLink) {
        if (CElementData* current = CurrentTarget()) {
            TraceFor("Find items linked with ", current);
            current->FindLinks();
        }
        return true;
    }
    return false;
}

// Delete lock, read only, template and default model.
bool RunAttributeCommand(CElementData* item, int command)
{
    if (command == ItemCmd::LockFromDeleting) {
        ToggleDeleteLock(CurrentTarget() ? CurrentTarget() : item);
        return true;
    }
    if (command == ItemCmd::ReadOnly) {
        CElementData* target = CurrentTarget() ? CurrentTarget() : item;
        LogUserAction(("Toggle Read Only attribute for" + target->GetTypeName()).c_str());
        CElementData* parent = target->GetParentElement();
        // The parent is tested here as well as in UpdateItemCommand, so the toggle is refused
        // under a read-only parent however the command arrives.
        if (target->AsRecord() || target->AsColumn() || (parent && parent->IsReadOnly(false)))
            return true;
        target->SetReadOnly(!target->IsReadOnly(false));
        return true;
    }
    if (command == ItemCmd::Template) {
        TraceFor("Set/unset Template attribute for ", item);
        // A data file can't be made a template; the command is answered without effect.
        if (item->AsFile())
            return true;
        item->SetTemplate(!item->HasAttr(Attr::Template));
        ElementsHost().selector.Get().RefreshSelectorLine(item);
        return true;
    }
    if (command == ItemCmd::MakeDefaultModel) {
        TraceFor("Make ", item, " default template");
        CElementData* parent = item->GetParentElement();
        // A missing parent does not stop the command, only a read-only one does.
        // MayBecomeDefaultModel also keeps an item that already is the model from being set again.
        if (!(parent && parent->IsReadOnly(false)) && MayBecomeDefaultModel(item))
            item->MakeDefaultTemplate();
        return true;
    }
    return false;
}

} // namespace

// False is returned only for an unknown command or, apart from Back and Forward, for a null item.
bool RunItemCommand(CElementData* item, int command)
{
    if (RunBrowseCommand(command))
        return true;
    if (!item)
        return false;
    if (command == ItemCmd::GoToWebAddress) {
        LogUserAction("Launch Browser");
        item->DetectWebAddress();
        return true;
    }
    if (command == ItemCmd::Dial) {
        // Tested again at run time; with the dialer disabled the command ends here without
        // collecting any text.
        if (!ViewsHost().tools.Get().IsDialerEnabled())
            return true;
        std::string text;
        int caret = -1;
        DialTextOf(item, text, caret);
        ViewsHost().tools.Get().DialPhoneNumberInText(text, caret);
        return true;
    }
    if (command == ItemCmd::ItemInfo) {
        ViewsHost().tools.Get().ShowItemInfo(item);
        return true;
    }
    if (IsTextStyleCommand(command))
        return ToggleStyleCommand(item, command);
    if (command == ItemCmd::ColorizeKeywords) {
        RunColorizeKeywordsCommand(CurrentTarget() ? CurrentTarget() : item);
        return true;
    }
    if (command == ItemCmd::PinUp) {
        TraceFor("Toggle Pin-up for ", item);
        item->TogglePinup();
        return true;
    }
    // Each group returns false only for commands that are not its own, so the chain stops at the
    // first group that knows the command and no second one acts on it.
    if (RunLookCommand(item, command) || RunLinkCommand(command) || RunAttributeCommand(item, command))
        return true;
    if (command == ItemCmd::NewSameType) {
        NewItemOfSameType(item);
        return true;
    }
    if (command == ItemCmd::CopyFrame) {
        CopyFrameToAll(item);
        return true;
    }
    if (command == ItemCmd::GoToEnd) {
        LogUserAction("Go to end");
        GoToEnd();
        return true;
    }
    return false;
}

bool ShowItemContextMenu(CElementData* item, POINT screen)
{
    if (!item)
        return false;
    // Set before the menu opens, so that states computed for the menu through CurrentTarget
    // already refer to this item.
    ContextMenuItem = item;
    CElementRef guard(item);
    if (!item->Lock(4000)) {
        ASSERT_FAILED();
        ContextMenuItem = nullptr;
        return false;
    }
    item->Unlock();
    // The guard is asked again after the wait for the lock; if it no longer gives an item, no menu
    // is shown and the result is false.
    const bool chosen = guard.Get() && item->ShowContextMenu(screen.x, screen.y);
    if (!chosen)
        ContextMenuItem = nullptr;
    return chosen;
}

// Works on a clone and leaves the topic in place until the last step, so each failure on the way
// only has to take back the new items. A topic without a parent, or one that is read-only, is
// refused at the start.
bool SaveTopicAs(CCollectionData* topic)
{
    CCollectionData* parent = topic ? topic->GetParent() : nullptr;
    if (!parent || topic->IsReadOnlyQuick())
        return false;
    CElementData* copy = topic->Clone();
    if (!copy)
        return false;
    copy->DeClone();
    auto* holder = new CCollectionData;
    // The stored index of a child goes stale after insertions: ask the topic.
    const int index = parent->IndexOf(topic, 1);
    // The holder takes the topic's own index: for a topic at index 3 it is inserted at 3, and the
    // finished data file is looked up at 3 again.
    if (parent->InsertChildWithClones(index, holder) != INSERT_OK) {
        delete holder;
        delete copy;
        return false;
    }
    // The cleanup depends on who owns what. After a failed first insertion neither object is in
    // the tree and both are deleted; here the holder already belongs to the parent and must be
    // removed through it, while the copy is still free.
    if (holder->AppendChildWithClones(copy) != INSERT_OK) {
        delete copy;
        parent->RemoveChildWithClones(holder, true);
        return false;
    }
    // Must come before the conversion, since the holder pointer may not be used as an object
    // afterwards.
    holder->SetCaption(copy->GetDisplayCaption(-1, false));
    holder->ConvertInto(ET_FILE, 0);
    // The conversion replaces the holder by a data file at its place.
    CElementData* made = parent->GetChildAt(index);
    if (!made || !made->AsFile()) {
        // Only the addresses are compared, without touching the holder. If it still stands at its
        // index, the conversion did not replace it and it is taken out again.
        if (made == holder)
            parent->RemoveChildWithClones(holder, true);
        return false;
    }
    // Reached only once the data file stands in the tree, so the content exists there before the
    // original goes.
    parent->RemoveChildWithClones(topic, true);
    return true;
}
