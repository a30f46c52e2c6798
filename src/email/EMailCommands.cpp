/*
 * Enables, labels and runs the e-mail commands on one of several targets, tried in a fixed order:
 * the multi-selection, then the open e-mail, then, for sending, a collapsed grid of e-mails or
 * another kind of item. Each update function mirrors the order of the function that does the work,
 * so the menu text describes the target that will be acted on. In a mixed selection the first
 * e-mail decides the direction of a toggle, and the rest are set to that value, not flipped one by
 * one. Changes to flags are recorded for undo before the flag is touched, and the Selector line is
 * refreshed afterwards.
 */
#include "email/EMailCommands.h"

#include <cstdio>
#include <cstdlib>

#include "commands/CommandFrame.h"
#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "elements/ElementsHost.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "forms/HtmlField.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/WaitCursor.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailConnection.h"
#include "mail_protocols/MailSend.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

// Null entries and items of other kinds are dropped and the selection's order is kept, which
// matters because callers let the first e-mail decide for the rest.
std::vector<CEMailData*> SelectedEMails(const CEMailCommandContext& context)
{
    std::vector<CEMailData*> mails;
    for (CElementData* item : context.selection)
        if (CEMailData* mail = item ? item->AsEMail() : nullptr)
            mails.push_back(mail);
    return mails;
}

// A null item fails the test, so callers need no check of their own.
bool PassesQuietReadOnlyTest(CElementData* item) { return item && !item->IsReadOnly(false); }

// What 860 asks of an item's place besides the checks both commands share.
bool MaySendFrom(CElementData* item)
{
    // An item without a parent cannot be sent by 860; the parent, not the item, is what must be
    // writable here.
    CCollectionData* parent = item ? item->GetParent() : nullptr;
    return parent && PassesQuietReadOnlyTest(parent) && !item->IsInForeignRecycleBin();
}

// The topic of the active item while it shows its children as a collapsed grid and its last
// visible child is an e-mail; the e-mail in last.
CCollectionData* CollapsedGridGroup(CElementData* active, CEMailData** last)
{
    CCollectionData* parent = active ? active->GetParent() : nullptr;
    // The grid is collapsed when the parent names itself as the line that stands for its child;
    // with any other answer there is no group.
    if (!parent || parent->ResolveGridChild(active) != parent)
        return nullptr;
    const int count = parent->GetChildCount(1);
    CElementData* child = count > 0 ? parent->GetChild(count - 1, 1) : nullptr;
    CEMailData* mail = child ? child->AsEMail() : nullptr;
    if (!mail)
        return nullptr;
    if (last)
        *last = mail;
    return parent;
}

// The walk starts at the item itself, so the Sent Items topic counts as being inside.
bool IsInsideSentItems(CElementData* item)
{
    for (CElementData* up = item; up; up = up->GetParent())
        if (up == CCollectionData::g_pSentItems)
            return true;
    return false;
}

void UpdateAfterMark(CEMailData& mail)
{
    // The parent's mark is only raised here, when the e-mail carries the to-do attribute; marking
    // an e-mail as read does not lower it.
    if (CCollectionData* parent = mail.GetParent())
        if (mail.HasAttr(Attr::Todo))
            parent->SetContainsMarked(true);
    mail.SetModified(true);
    ElementsHost().selector.Get().RefreshSelectorLine(&mail);
}

// Sets the read bit of one e-mail (its undo record carries the deciding old bit).
void SetEMailRead(CEMailData& mail, bool read, bool firstWasRead)
{
    // The record must be made before SetFlag changes the e-mail. Its code is 0x8E (142) when the
    // deciding e-mail was unread and 143 when it was read, so one step over a selection stores the
    // same code for each e-mail, whatever its own old bit was.
    RecordUndo(&mail, kMarkReadUndoCode + (firstWasRead ? 1 : 0));
    mail.SetFlag(CEMailData::EF_READ, read);
    if (!read)
        mail.SetTodo(true);
    UpdateAfterMark(mail);
}

// Holds the Selector's redraw for the life of the object, so the lock is released on every way out
// of the scope. Copying is barred because a second destructor would release the lock twice.
class CRedrawLock
{
public:
    CRedrawLock() { ElementsHost().selector.Get().LockSelectorRedraw(true); }
    ~CRedrawLock() { ElementsHost().selector.Get().LockSelectorRedraw(false); }
    CRedrawLock(const CRedrawLock&) = delete;
    CRedrawLock& operator=(const CRedrawLock&) = delete;
};

bool AskOkCancel(const std::string& text)
{
    return SafeMessageBox(text, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk;
}

void LeaveEditMode(CElementData* active)
{
    if (active)
        active->ExitEditMode();
}

} // namespace

CEMailData* GetOpenEMail(CElementData* active)
{
    // Only the item and its direct parent are looked at; something nested deeper in an e-mail does
    // not find it.
    if (!active)
        return nullptr;
    if (CEMailData* mail = active->AsEMail())
        return mail;
    CCollectionData* parent = active->GetParent();
    return parent ? parent->AsEMail() : nullptr;
}

CElementData* GetShownItem(CElementData* active)
{
    // An item without a parent stands for itself, and null stays null.
    CCollectionData* parent = active ? active->GetParent() : nullptr;
    return parent ? parent->ResolveGridChild(active) : active;
}

CEMailData* GetQueuedEMail(CElementData* active) { return GetOpenEMail(active); }

CElementData* GetMenuOrCurrentItem()
{
    if (CElementData* item = GetContextMenuElement())
        return item;
    return CElementData::CurrentElement;
}

// Works in three stages: "Offer" becomes "RESEND: Offer", that becomes "RESEND[1]: Offer", and
// that becomes "RESEND[2]: Offer".
std::string MakeResendSubject(const std::string& subject)
{
    if (subject.rfind("RESEND", 0) != 0)
        return "RESEND: " + subject;
    long count = 0;
    // Nine characters hold the word, the bracket and up to two digits. "RESEND[12]: x" is cut to
    // "RESEND[12", which still yields 12, since sscanf counts the number as read before it looks
    // for the closing bracket.
    const std::string head = subject.substr(0, 9);
    if (std::sscanf(head.c_str(), "RESEND[%ld]", &count) != 1)
        count = 0;
    // The old prefix is taken to end at the first blank. Without a blank the whole subject is
    // kept, so "RESEND" becomes "RESEND[1]: RESEND".
    const size_t blank = subject.find(' ');
    const std::string rest = blank == std::string::npos ? subject : subject.substr(blank + 1);
    char prefix[40];
    std::snprintf(prefix, sizeof prefix, "RESEND[%ld]: ", count + 1);
    return prefix + rest;
}

bool CanResend(CElementData* shown)
{
    CEMailData* mail = shown ? shown->AsEMail() : nullptr;
    return mail && mail->IsSent() && !mail->IsReceived();
}

CEMailData* ResendEMail(CEMailData& mail)
{
    CCollectionData* parent = mail.GetParent();
    if (!parent)
        return nullptr;
    CElementData* cloned = mail.Clone();
    CEMailData* copy = cloned ? cloned->AsEMail() : nullptr;
    if (!copy) {
        // The clone belongs to this function until it is inserted, so both failure paths delete
        // it.
        delete cloned;
        return nullptr;
    }
    SetFieldTextByCaption(copy, "Subject", MakeResendSubject(GetFieldTextByCaption(&mail, "Subject", true)));
    // The clone brings along the sent state of the original; flag and field both go before the
    // insertion, so the copy enters the topic as an unsent e-mail.
    copy->SetFlag(CEMailData::EF_SENT, false);
    if (CElementData* sent = copy->FindChildByCaption("Sent", 0, 1, true))
        copy->RemoveChild(sent, true);
    {
        CElementAutoLock lock(parent);
        // With current child 2 the copy goes to index 3; with no current child (a negative index)
        // it goes to the end.
        const int current = parent->GetCurrentChildIndex(1);
        const int at = current < 0 ? parent->GetChildCount(1) : current + 1;
        if (parent->InsertChild(at, copy) < 0) {
            delete copy;
            return nullptr;
        }
    }
    // Runs after the block above has closed, when the lock on the parent is already released.
    copy->EnterEditMode();
    return copy;
}

CItemCommandState UpdateSendCommand(int command, const CEMailCommandContext& context)
{
    const bool plain = command == kSendEMailCommand;
    CItemCommandState state;
    // The tab sets off the shortcut in the menu, a single ampersand marks the access key and a
    // doubled one shows as an ampersand.
    state.text = plain ? "Send\tShift+F12" : "S&end && Stay";
    if (!context.hasAccount)
        return state;
    if (!context.selection.empty()) {
        int count = 0;
        // One sendable e-mail is enough to enable the command. Only plain Send also asks for a
        // writable parent outside a foreign recycle bin.
        for (CEMailData* mail : SelectedEMails(context))
            if (mail->GetParent() && mail->ConfirmSend(true) && (!plain || MaySendFrom(mail)))
                ++count;
        state.enabled = count > 0;
        return state;
    }
    if (CEMailData* mail = GetOpenEMail(context.active)) {
        state.enabled = mail->FindChildByCaption("To", 0, 1, true) && mail->ConfirmSend(true) &&
                        (!plain || MaySendFrom(mail));
        if (mail->IsSent())
            state.text = plain ? "&Send Again\tShift+F12" : "S&end && Stay Again";
        return state;
    }
    CEMailData* last = nullptr;
    if (CCollectionData* group = CollapsedGridGroup(context.active, &last)) {
        bool again = false;
        // Plain Send judges the group by its topic and by whether that lies in Sent Items; Send
        // and Stay is always enabled here and takes its wording from the last e-mail.
        if (plain) {
            state.enabled = PassesQuietReadOnlyTest(group) && !group->IsInOrIsRecycleBin();
            again = IsInsideSentItems(group);
        } else {
            state.enabled = true;
            again = last->IsSent();
        }
        if (again)
            state.text = plain ? "Group &Send Again\tShift+F12" : "Group S&end && Stay Again";
        else
            state.text = "Group " + state.text;
        return state;
    }
    // Send and Stay has no meaning for an item that is not an e-mail, so it stays disabled.
    state.enabled = plain && CanSendItemAsEMail(GetShownItem(context.active));
    return state;
}

bool SendEMails(int command, const CEMailCommandContext& context)
{
    const bool stay = command == kSendAndStayCommand;
    LogUserAction(context.selection.empty() ? "Send e-mail" : "Send e-mail: sending multiple messages");
    if (!context.hasAccount)
        return false;
    if (!context.selection.empty()) {
        // Filtered before the question so that the number shown counts just the e-mails that pass
        // the first check.
        std::vector<CEMailData*> mails;
        for (CEMailData* mail : SelectedEMails(context))
            if (mail->ConfirmSend(true))
                mails.push_back(mail);
        if (mails.empty())
            return false;
        if (!AskOkCancel("Send " + std::to_string(mails.size()) + " selected e-mail(s)?"))
            return false;
        LeaveEditMode(context.active);
        COurWaitCursor wait("Sending e-mail...", 0, uint32_t(mails.size()));
        bool any = false;
        for (CEMailData* mail : mails) {
            // Sending one e-mail can remove others from the program, so the stored pointer is
            // tested before it is used. ConfirmSend is asked again, now with false, directly
            // before the send.
            if (!IsLiveElement(mail) || !mail->ConfirmSend(false) || !mail->Send(stay))
                continue;
            any = true;
            mail->UnpinIfPinned();
            if (context.deselect)
                context.deselect(mail);
            StepStatusProgress(1);
        }
        return any;
    }
    if (CEMailData* mail = GetOpenEMail(context.active)) {
        LeaveEditMode(context.active);
        if (!mail->ConfirmSend(false))
            return false;
        COurWaitCursor wait("Sending e-mail ...");
        if (!mail->Send(stay))
            return false;
        if (IsLiveElement(mail))
            mail->UnpinIfPinned();
        return true;
    }
    CEMailData* last = nullptr;
    if (CCollectionData* group = CollapsedGridGroup(context.active, &last)) {
        if (!AskOkCancel("Send e-mails?"))
            return false;
        COurWaitCursor wait("Sending...", 0, uint32_t(group->GetChildCount(1)));
        bool any = false;
        // The e-mails are collected before the first send because a send may take a child out of
        // the group and shift the indexes. They are gathered, and so sent, from the last child to
        // the first.
        std::vector<CEMailData*> children;
        for (int i = group->GetChildCount(1) - 1; i >= 0; --i)
            if (CElementData* child = group->GetChild(i, 1); child && child->AsEMail())
                children.push_back(child->AsEMail());
        for (CEMailData* mail : children) {
            if (IsLiveElement(mail) && mail->Send(stay)) {
                any = true;
                mail->UnpinIfPinned();
            }
            StepStatusProgress(1);
        }
        return any;
    }
    return SendActiveItemAsEMail(context.active) != nullptr;
}

CItemCommandState UpdateMarkReadCommand(const CEMailCommandContext& context)
{
    CItemCommandState state;
    state.text = "Mar&k as Read";
    if (!context.selection.empty()) {
        // The first writable e-mail sets the text, the same one whose state MarkSelectedEMails
        // uses, so menu and action agree.
        for (CEMailData* mail : SelectedEMails(context))
            if (PassesQuietReadOnlyTest(mail)) {
                state.enabled = true;
                state.text = mail->IsRead() ? "Mar&k as New" : "Mar&k as Read";
                break;
            }
        return state;
    }
    CElementData* shown = GetShownItem(context.active);
    CEMailData* mail = shown ? shown->AsEMail() : nullptr;
    if (!mail)
        return state;
    state.enabled = PassesQuietReadOnlyTest(mail);
    state.text = mail->IsRead() ? "Mar&k as New" : "Mar&k as Read";
    return state;
}

// The flag is the state before the change, so the wording is its opposite: 3 and true give "Mark 3
// selected E-mails as New?".
std::string MarkReadQuestion(int count, bool firstRead)
{
    return "Mark " + std::to_string(count) + " selected E-mail" + (count > 1 ? "s" : "") + " as " +
           (firstRead ? "New" : "Read") + "?";
}

void ToggleEMailRead(CEMailData& mail)
{
    CRedrawLock redraw;
    const bool wasRead = mail.IsRead();
    BeginUndoStep();
    SetEMailRead(mail, !wasRead, wasRead);
    EndUndoStep();
}

int MarkSelectedEMails(const CEMailCommandContext& context)
{
    std::vector<CEMailData*> mails;
    for (CEMailData* mail : SelectedEMails(context))
        if (PassesQuietReadOnlyTest(mail))
            mails.push_back(mail);
    if (mails.empty())
        return 0;
    const bool firstRead = mails.front()->IsRead();
    if (!AskOkCancel(MarkReadQuestion(int(mails.size()), firstRead)))
        return 0;
    // Taken only after the question is answered, so the Selector can still redraw while the
    // message box is open.
    CRedrawLock redraw;
    BeginUndoStep();
    for (CEMailData* mail : mails)
        SetEMailRead(*mail, !firstRead, firstRead);
    EndUndoStep();
    return int(mails.size());
}

CItemCommandState UpdateDeliveryReportCommand(const CEMailCommandContext& context)
{
    CItemCommandState state;
    if (!context.selection.empty()) {
        // Enabled even when the selection holds no e-mail; the command then answers with a
        // message.
        state.enabled = true;
        const std::vector<CEMailData*> mails = SelectedEMails(context);
        state.checked = !mails.empty() && mails.front()->HasFlag(CEMailData::EF_DELIVERY_CONFIRMATION);
        return state;
    }
    CElementData* shown = GetShownItem(context.active);
    if (CEMailData* mail = shown ? shown->AsEMail() : nullptr) {
        state.enabled = !mail->IsReceived();
        state.checked = mail->HasFlag(CEMailData::EF_DELIVERY_CONFIRMATION);
    }
    return state;
}

std::string DeliveryReportQuestion(bool on, int count)
{
    return std::string("Set delivery confirmation  to ") + (on ? "ON" : "OFF") + " for " + std::to_string(count) +
           " selected e-mail" + (count > 1 ? "s" : "") + "?";
}

void ToggleDeliveryConfirmation(CEMailData& mail)
{
    BeginUndoStep();
    // Recorded while the e-mail still has its old bit; the flip follows.
    RecordUndo(&mail, kDeliveryReportUndoCode);
    EndUndoStep();
    mail.SetFlag(CEMailData::EF_DELIVERY_CONFIRMATION, !mail.HasFlag(CEMailData::EF_DELIVERY_CONFIRMATION));
    mail.SetModified(true);
    ElementsHost().selector.Get().RefreshSelectorLine(&mail);
}

int SetSelectedDeliveryConfirmation(const CEMailCommandContext& context)
{
    const std::vector<CEMailData*> mails = SelectedEMails(context);
    if (mails.empty()) {
        SafeMessageBox("There are no e-mail messages selected", Msg::Ok | Msg::IconInformation);
        return 0;
    }
    const bool on = !mails.front()->HasFlag(CEMailData::EF_DELIVERY_CONFIRMATION);
    if (!AskOkCancel(DeliveryReportQuestion(on, int(mails.size()))))
        return 0;
    int changed = 0;
    CRedrawLock redraw;
    BeginUndoStep();
    for (CEMailData* mail : mails) {
        // E-mails that already have the wanted value get no undo record and are not counted, yet
        // they leave the selection too. With off, on, off the target is on, two are changed and
        // three are deselected.
        if (mail->HasFlag(CEMailData::EF_DELIVERY_CONFIRMATION) != on) {
            RecordUndo(mail, kDeliveryReportUndoCode);
            mail->SetFlag(CEMailData::EF_DELIVERY_CONFIRMATION, on);
            mail->SetModified(true);
            ElementsHost().selector.Get().RefreshSelectorLine(mail);
            ++changed;
        }
        if (context.deselect)
            context.deselect(mail);
    }
    EndUndoStep();
    return changed;
}

void AbortEMail(const CEMailCommandContext& context)
{
    LogUserAction("Abort e-mail processing");
    if (!context.hasAccount)
        return;
    // Stops the connections first and then empties the sending queue of each account.
    auto abortAll = [] {
        AbortMailConnections();
        for (const MailAccountPtr& account : g_pMailAccounts.GetAll())
            account->ClearSendingQueue();
    };
    CEMailData* mail = GetOpenEMail(context.active);
    if (mail && (mail->GetSendingQueueEntry() || IsInSendingQueue(mail))) {
        LeaveEditMode(context.active);
        // While mail is being sent, aborting the open e-mail stops the other transfers and queues
        // as well. Otherwise only its own queue entry is removed and the rest stay queued.
        if (g_bSendingMail) {
            abortAll();
            ElementsHost().selector.Get().RefreshSelectorLine(mail);
        } else {
            CMailAccount::RemoveMessageFromSendingQueue(mail);
        }
        return;
    }
    // Reached when no e-mail is open or the open one is not queued.
    abortAll();
}

bool CanRemoveFromSendingList(const CEMailCommandContext& context)
{
    CEMailData* mail = GetQueuedEMail(context.active);
    // Needs both the e-mail's own queue entry and its presence in the queue, whereas AbortEMail
    // accepts either.
    return mail && mail->GetSendingQueueEntry() && IsInSendingQueue(mail);
}

void RemoveFromSendingList(const CEMailCommandContext& context)
{
    LogUserAction("Remove e-mail from sending list");
    if (!context.hasAccount)
        return;
    CEMailData* mail = GetQueuedEMail(context.active);
    if (!mail || !mail->GetSendingQueueEntry())
        return;
    LeaveEditMode(context.active);
    CMailAccount::RemoveMessageFromSendingQueue(mail);
}

bool ToggleFormReply(CElementData* active)
{
    LogUserAction("Add/remove Form Reply");
    if (!active || active->GetTypeCode() != ET_NOTE)
        return false;
    CDocData* note = active->AsDocument();
    if (!note)
        return false;
    // The form reply mark is kept in the note's listed flag.
    note->SetListed(!note->IsListed());
    ElementsHost().selector.Get().RefreshSelectorLine(active);
    return true;
}

bool CanInsertImage(CElementData* current)
{
    // The e-mail itself must be current; one of its fields does not count, unlike in GetOpenEMail.
    CEMailData* mail = current ? current->AsEMail() : nullptr;
    return mail && mail->HasHtmlBody() && mail->CanEdit(nullptr, false);
}
