// The editing rules of an e-mail: whether it may change, the gate that asks before a sent or
// received message changes, the keys typed into its fields, its structural answers, what drops
// on it attach, its clipboard copy and its deletion.

#include "email/EMailData.h"

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/Closing.h"
#include "document/DocData.h"
#include "document/DocKeyState.h"
#include "document/DocViewIface.h"
#include "elements/ElementsHost.h"
#include "email/AddressBook.h"
#include "email/HeaderVisibility.h"
#include "email/Recipients.h"
#include "forms/FieldData.h"
#include "forms/FormsHost.h"
#include "forms/HtmlField.h"
#include "foundation/CommandIds.h"
#include "foundation/AppUtil.h"
#include "foundation/ClipFormats.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "mail_protocols/MailAccount.h"
#include "platform/AsciiText.h"
#include "platform/DropFiles.h"
#include "topics/ElementFactory.h"

#include <filesystem>

namespace {

// Key codes as OnChildKey receives them: Tab, Enter and Escape.
constexpr int kTab = 9;
constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kSendCommand = 860;

const char kQueueNotice[] =
    "This e-mail message is being sent.\nIf you want to edit the message choose E-mail | Remove From Sending List";
const char kEditQuestion[] = "This e-mail message was Sent or Received. Are you sure you want to edit it?\nTo avoid "
                             "this message enable Tools | Options | Allow to edit Sent and Received E-Mails.";

const char kEncryptedNotice[] = "This e-mail message is encrypted and can't be edited.";
const char kFolderNotAttached[] = "Can not attach folder.";
constexpr int kAbortTransferCommand = 1080;
constexpr int kSpecialDropPosition = 0x9000000;
constexpr int kAbortSendingHelpTopic = 211;

bool MayEditSentAndReceived() { return theAppSettings.editSentAndReceived != 0; }
bool ProtectsEncryptedText() { return theDocEditSettings.lockEncryptedText; }

// Null when the message field is missing or is not HTML, so callers test just the result.
CHTMLField* HtmlMessage(CEMailData& mail) { return dynamic_cast<CHTMLField*>(GetMessageField(&mail)); }

// Compares without regard to ASCII case. From and Reply To are not among them, so Enter there
// resolves no names.
bool IsRecipientField(const CElementData& field)
{
    const std::string& caption = field.GetCaption();
    return EqualsNoCaseAscii(caption, "To") || EqualsNoCaseAscii(caption, "Cc") || EqualsNoCaseAscii(caption, "Bcc");
}

// The entries of text that hold something other than blanks, each ending at its ";" (or the
// end); in-text commands are taken whole.
std::vector<size_t> EntryEnds(const std::string& text)
{
    // For "Ann; ;Bo" the ";" at 3 closes a filled entry, the one at 5 closes only blanks and is
    // skipped, and the end at 8 closes "Bo": the result is {3, 8}. An empty text gives an empty
    // list.
    std::vector<size_t> ends;
    bool filled = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ';') {
            if (filled)
                ends.push_back(i);
            filled = false;
        } else if (text[i] == '\x01') {
            // A ";" inside a command must not split the entry, so the scan jumps to the closing
            // 0x02. Without one it goes to the last character, and the next turn still meets the
            // end and records the entry.
            const size_t end = text.find('\x02', i);
            i = end == std::string::npos ? text.size() - 1 : end;
            filled = true;
        } else if (text[i] != ' ' && text[i] != '\t' && text[i] != '\x17') {
            filled = true;
        }
    }
    return ends;
}

// The number of entries that start before the caret.
size_t EntriesBefore(const std::string& text, size_t caret)
{
    // An entry the caret stands in counts as started: in "Ann; Bo" caret 6 gives 2 and caret 5
    // gives 1. A caret past the end counts the whole text.
    const std::string head = text.substr(0, std::min(caret, text.size()));
    return EntryEnds(head).size();
}

} // namespace

// With prepare the call may first ask the user and lift the protection. Without it the call only
// answers, which PrepareForEdit relies on when it calls back here.
bool CEMailData::CanEdit(CElementData* element, bool prepare)
{
    // The result is not used: the tests below read the flags that PrepareForEdit leaves behind.
    if (prepare)
        PrepareForEdit();
    // The encryption lock covers the message field alone and stands before the protection test, so
    // this answer stays no after the protection is lifted.
    if (ProtectsEncryptedText() && IsEMailMessageField(element) && IsEMailEncrypted(this))
        return false;
    if (m_queueEntry)
        return false;
    if (!HasFlag(EF_EDIT_PROTECTED))
        return true;
    // While protected, HTML bodies have stricter rules: a received one is refused even if the
    // option allows editing, and a current one follows the edit state of its window. Otherwise the
    // option below decides.
    if (CHTMLField* html = HtmlMessage(*this)) {
        if (IsReceived())
            return false;
        if (GetCurrentChild(3) == html)
            return FormsHost().htmlWindows.Get().IsEditing(*html);
    }
    if ((IsSent() || IsReceived()) && !MayEditSentAndReceived())
        return false;
    return true;
}

// True lets the edit go on. Once EF_EDIT_PROTECTED is cleared here, later calls return at the
// first test, so the user is asked once and not for each key.
bool CEMailData::PrepareForEdit()
{
    if (!HasFlag(EF_EDIT_PROTECTED))
        return m_queueEntry == nullptr;
    // The notice appears once; the flag set after it makes later attempts fail silently.
    if (m_queueEntry) {
        if (HasFlag(EF_QUEUE_NOTICE_SHOWN))
            return false;
        SafeMessageBox(kQueueNotice, Msg::Ok);
        SetFlag(EF_QUEUE_NOTICE_SHOWN, true);
        return false;
    }
    if (!IsSent() && !IsReceived()) {
        SetFlag(EF_EDIT_PROTECTED, false);
        return true;
    }
    // Passes without a question and leaves the protection set, so the rules are applied anew at
    // the next edit.
    if (CanEdit(nullptr, false))
        return true;
    // With the option on, asking the user would be pointless. A received HTML message, which
    // CanEdit refuses while it is protected, loses the flag here; the rest stay refused.
    if (MayEditSentAndReceived()) {
        if (HtmlMessage(*this) && IsReceived()) {
            SetFlag(EF_EDIT_PROTECTED, false);
            return true;
        }
        ShowEncryptedNotice();
        return false;
    }
    // Any answer but Yes leaves the flag set, so the next attempt asks again.
    if (SafeMessageBox(kEditQuestion, Msg::YesNo | Msg::IconStop) == Msg::IdYes) {
        SetFlag(EF_EDIT_PROTECTED, false);
        return true;
    }
    ShowEncryptedNotice();
    return false;
}

void CEMailData::ShowEncryptedNotice()
{
    if (ProtectsEncryptedText() && IsEMailEncrypted(this))
        SafeMessageBox(kEncryptedNotice, Msg::IconStop);
}

bool CEMailData::OnChildKey(int key, const CDocKeyState& keys, CElementData* child)
{
    ASSERT(child && child->GetParent() == this);
    CDocData* document = child ? child->AsDocument() : nullptr;
    if (!document)
        return CFormData::OnChildKey(key, keys, child);
    // In the message body plain Tab is text and Ctrl+Tab leaves the field; in the other fields
    // plain Tab leaves it. These keys and Escape change nothing, so they skip the gate.
    const bool navigation = key == kTab && (child->GetCaption() == "Message" ? keys.ctrl : !keys.ctrl);
    const bool passes = key == kEscape || navigation;
    if (!passes) {
        // The gate runs before any change: a new message loses its protection on the first key.
        const bool editable = CanEdit(child, false);
        // PrepareForEdit stands first so that it runs even if the field was editable already. The
        // key is used up when both answers are no.
        if (!PrepareForEdit() && !editable)
            return true;
    }
    // Ctrl+Enter is used up even with the option off, so it does not reach the Enter handling
    // below. Sending is posted as a command and not run inside the key handler.
    if (key == kEnter && keys.ctrl) {
        if (theAppSettings.ctrlEnterEmailSending)
            ElementsHost().application.Get().PostCommand(kSendCommand);
        return true;
    }
    if (key == kEnter && IsRecipientField(*child) && !child->GetReadOnlySource()) {
        std::string text = GetFieldText(child);
        // Counted before the names are resolved, as that can shift every position. With the caret
        // at the end of "Ann; Bo" the count is 2; if the text becomes "Ann <a>; Bo <b>", the ends
        // are {7, 15} and the caret goes to 15.
        const size_t counted = EntriesBefore(text, size_t(std::max(0, document->GetCaret())));
        if (CAddressBookBase* book = GetAddressBook()) {
            book->ResolveNames(&text, nullptr, nullptr, false);
            document->SetText(text, false);
        }
        const std::vector<size_t> ends = EntryEnds(text);
        size_t caret = 0;
        // Resolving may leave fewer entries than were counted, so the index is held to the last
        // one. With nothing before the caret it stays at 0.
        if (counted > 0 && !ends.empty())
            caret = ends[std::min(counted, ends.size()) - 1];
        document->SetCaret(int32_t(caret));
        return true;
    }
    // The body holds lines: Enter breaks them there, unlike in the one-line fields.
    if (key == kEnter && IsEMailMessageField(child))
        return false;
    return CFormData::OnChildKey(key, keys, child);
}

bool CEMailData::IsOperationAllowed(const COperationQuery& query, bool* answered)
{
    // CFormData answers first and its refusal is final. The edit tests below pass prepare as
    // false, so a mere query shows no message box.
    COperationAnswer answer(answered);
    const bool formAnswer = CFormData::IsOperationAllowed(query, answer.Flag());
    if (answer.RefusedBy(formAnswer))
        return false;
    switch (query.action) {
    case Op::ChildChangeType:
        if (!CanEdit(nullptr, false))
            return false;
        // A given item may not change its type even in an editable e-mail; without an item the
        // form's answer stands.
        return query.item ? answer(false) : formAnswer;
    case Op::HoldChildType:
        return CanEdit(nullptr, false) ? formAnswer : false;
    // The same rule as MoveCheck with the edit test in front. Form fields keep their place, other
    // items may move.
    case Op::MoveCheck2:
        if (!CanEdit(nullptr, false))
            return false;
        [[fallthrough]];
    case Op::MoveCheck:
        return query.item ? answer(!IsFormField(query.item)) : formAnswer;
    case Op::PasteCheck:
        return CanEdit(nullptr, false) ? answer(true) : false;
    default:
        return formAnswer;
    }
}

std::string CEMailData::CheckStructureChange(CElementData* element, int position)
{
    // Fields are refused at negative positions only. From 0 up, and for other elements,
    // CCollectionData decides.
    if (position < 0 && element && (element->IsFieldLike() || element->IsFormFieldKind()))
        return "Cannot change E-mail structure";
    return CCollectionData::GetDropRefusal(element, position);
}

std::string CEMailData::GetDropRefusal(CElementData* dropped, int dropCode) { return CheckStructureChange(dropped, dropCode); }

bool CEMailData::CanAcceptChild(CElementData* element)
{
    if (!element || element->AsColumn())
        return false;
    // A form field is taken even where CFormData would refuse it; null and columns are already
    // out.
    return IsFormField(element) || CFormData::CanAcceptChild(element);
}

bool CEMailData::RenderClipboardData(COleDataSource& source, UINT format)
{
    // A cut carries the message itself, so its sent, received and encrypted state goes along
    // unchanged.
    if (IsCutting())
        return CFormData::RenderClipboardData(source, format);
    // A copy is a new message: not sent, not received, not encrypted on the way.
    const uint32_t kept = m_flags;
    SetFlag(EF_SENT | EF_RECEIVED_ENCRYPTED | EF_SENT_ENCRYPTED | EF_RECEIVED, false);
    const bool rendered = CFormData::RenderClipboardData(source, format);
    // The whole flag word is put back, which also undoes any flag changed during rendering.
    m_flags = kept;
    return rendered;
}

// ---- Drops -----------------------------------------------------------------------------------

bool CEMailData::AttachFileToMessage(const std::string& path)
{
    // A document body takes the file into its text; with an HTML body or none the file becomes a
    // child item. Neither way marks the e-mail as modified: the callers do that.
    CElementData* message = GetMessageField(this);
    if (CDocData* document = message ? message->AsDocument() : nullptr) {
        const std::string& text = document->GetTextRef();
        // A closing 0x17 must stay last, so the file goes in before it: a text of 3 characters
        // ending in 0x17 gives position 2.
        const int32_t end = int32_t(text.size()) - (!text.empty() && text.back() == '\x17' ? 1 : 0);
        if (document->InsertAttachmentFiles({path}, false, std::max(end, 0)) == 0)
            return false;
        message->RedrawView();
        return true;
    }
    CElementData* item = CreateElementOfType(ET_ATTACHMENT);
    if (!item)
        return false;
    item->AttachFileFromPath(path);
    item->SetCaption(std::filesystem::path(path).filename().string());
    // Results below INSERT_NO_SELECTOR_ROOM mean that the item was not inserted and is still owned
    // here; that value itself counts as inserted.
    if (InsertChildWithClones(0, item, false) < INSERT_NO_SELECTOR_ROOM) {
        delete item;
        return false;
    }
    return true;
}

// AcceptDrop and FindPasteTarget share this test, so file links and dropped files attach at the
// same places.
bool CEMailData::IsDropIntoEMail(int dropCode)
{
    // Into its line, onto its icons (into its bottom), or its first place while it is expanded.
    if (dropCode < 0)
        return DropCode::LevelsOf(dropCode) == 0;
    return dropCode == kSpecialDropPosition || uint32_t(dropCode) == DropCode::IntoBottom ||
           (dropCode == 0 && IsExpandedInCurrentMode());
}

CElementData* CEMailData::AcceptDrop(CElementData* dropped, int dropCode, int effect)
{
    const bool atTheEMail = IsDropIntoEMail(dropCode);
    if (dropped && dropped->GetTypeCode() == ET_FILE_LINK &&
        (effect == DropEffect::Copy || effect == DropEffect::Move) && atTheEMail && !IsBelow(dropped)) {
        // The linked file is attached, not the link: dropped itself is neither inserted nor
        // deleted here.
        if (!AttachFileToMessage(dropped->GetExternalFileName()))
            return nullptr;
        SetModified(true);
        // The e-mail took the drop (a null answer would tell the selector that the drag failed).
        return this;
    }
    return CFormData::AcceptDrop(dropped, dropCode, effect);
}

CElementData* CEMailData::AcceptElement(CElementData* anchor, CElementData* dropped, int effect)
{
    // Takes the effects that AcceptDrop leaves over, neither copy nor move. A document body is
    // required, so no separate attachment item is made on this path.
    if (dropped && dropped->GetTypeCode() == ET_FILE_LINK && effect != DropEffect::Copy &&
        effect != DropEffect::Move) {
        CElementData* message = GetMessageField(this);
        if (!message || !message->AsDocument() || !AttachFileToMessage(dropped->GetExternalFileName()))
            return nullptr;
        SetModified(true);
        return this;
    }
    return CFormData::AcceptElement(anchor, dropped, effect);
}

CElementData* CEMailData::CreateItemsFromData(const COleDataSource& data, int index, UINT format, int mode,
                                              bool exactFormat)
{
    // Format 0 leaves the choice open, and files win if the data has them. Without a document body
    // the form handles them.
    UINT chosen = format;
    if (chosen == 0 && data.HasFormat(CF_HDROP))
        chosen = CF_HDROP;
    CElementData* message = GetMessageField(this);
    if (chosen != CF_HDROP || !message || !message->AsDocument())
        return CFormData::CreateItemsFromData(data, index, format, mode, exactFormat);
    const std::vector<BYTE>* block = data.GetData(CF_HDROP);
    std::vector<std::string> paths;
    std::string cause = "no file drop";
    // Covers both absent data and an unreadable block; cause then holds the reason for the trace.
    if (!block || !ReadDropFilesBlock(*block, paths, cause)) {
        TraceOut("%s", ("Dropped files refused: " + cause + "\n").c_str());
        return nullptr;
    }
    bool folders = false;
    bool attached = false;
    for (const std::string& path : paths) {
        // With the error code a failing check does not throw; such a path counts as no folder and
        // goes on to be attached.
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            folders = true;
            continue;
        }
        // The call stands before the "||", or the first success would keep the remaining files
        // from being attached.
        attached = AttachFileToMessage(path) || attached;
    }
    // Folders are reported once after the loop, however many there were, and do not stop the files
    // beside them.
    if (folders)
        SafeMessageBox(kFolderNotAttached, Msg::IconStop);
    if (!attached)
        return nullptr;
    SetModified(true);
    return this;
}

CElementData* CEMailData::FindPasteTarget(const COleDataSource& data, int dropCode, UINT format, int mode)
{
    // Files dropped into the e-mail (not beside it) attach to its body.
    CElementData* message = GetMessageField(this);
    // These conditions also meet the file branch of CreateItemsFromData, so the call attaches and
    // does not fall back to the form.
    if (IsDropIntoEMail(dropCode) && (format == 0 || format == CF_HDROP) && data.HasFormat(CF_HDROP) && message &&
        message->AsDocument())
        return CreateItemsFromData(data, GetChildCount(2), CF_HDROP, mode, true);
    return CFormData::FindPasteTarget(data, dropCode, format, mode);
}

// ---- Deletion ------------------------------------------------------------------------------------

bool CEMailData::DeleteItem(const char* prompt, bool noByDefault)
{
    // The form's own question comes first; a no there ends it before the sending question is
    // asked.
    if (!CFormData::DeleteItem(prompt, noByDefault))
        return false;
    if (!m_queueEntry)
        return true;
    const std::string text = GetDisplayCaption(-1, false) + "\n\nWould you like to abort sending this e-mail message?";
    const int answer = SafeAsk(text, {{"&Abort", Msg::IdYes, true},
                                      {"Just &Delete", Msg::IdNo, false},
                                      {"&Cancel", Msg::IdCancel, false},
                                      {"&Help", Msg::IdHelp, false, kAbortSendingHelpTopic}});
    // Any other answer, such as Cancel, refuses the deletion. "Just Delete" goes on and leaves the
    // transfer alone.
    if (answer != Msg::IdYes && answer != Msg::IdNo)
        return false;
    if (answer == Msg::IdYes) {
        // Stopping the transfer alone would leave the message to the next run.
        CMailAccount::RemoveMessageFromSendingQueue(this);
        ElementsHost().application.Get().PostCommand(kAbortTransferCommand);
    }
    return true;
}

// A key of another form names no account (and would trip the accounts' check).
bool IsServerKey(const std::string& key)
{
    // Needs two different "|" and a ":" after the first: "x|host:1|5" passes, "x|5" has no ":" and
    // "a|b:c" has a single "|".
    const size_t first = key.find('|');
    return first != std::string::npos && key.find(':', first) != std::string::npos && key.rfind('|') != first;
}

void CEMailData::ForgetServerCopy()
{
    if (!IsServerKey(m_messageId))
        return;
    // The loop does not stop at a match: each account that owns the key notes the uid with the
    // message's time. TakeBackServerCopy removes that note.
    for (const MailAccountPtr& account : g_pMailAccounts.GetAll())
        if (account && account->OwnsUidKey(m_messageId))
            account->RememberUid(m_messageId, m_time);
}

void CEMailData::TakeBackServerCopy()
{
    if (!IsServerKey(m_messageId))
        return;
    for (const MailAccountPtr& account : g_pMailAccounts.GetAll())
        if (account && account->OwnsUidKey(m_messageId))
            account->ForgetUid(m_messageId);
}

bool IsMailTransferRunning() { return AppHost().mailAtExit.Get().IsMailTransferRunning(); }

bool IsEMailEncrypted(CElementData* item)
{
    // Judged by the text at each call and not by the encrypted flags. A null item or a missing
    // message counts as not encrypted.
    CElementData* message = item ? GetMessageField(item) : nullptr;
    if (auto* html = dynamic_cast<CHTMLField*>(message))
        return HoldsArmour(html->GetHtml());
    CDocData* document = message ? message->AsDocument() : nullptr;
    return document && HoldsArmour(document->GetTextRef());
}
