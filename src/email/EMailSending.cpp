/*
 * Carries an e-mail from the questions before sending to the account's queue, then files and
 * stamps it once the outcome is reported. Send picks the account, resolves recipients, composes
 * the message, settles where the item waits and queues it; ConfirmSend is a separate step that
 * Send does not call. A message with a To, Errors or Done topic goes out one recipient per pass:
 * OnSent moves the finished recipient, lowers the remaining count and defers the message for the
 * next pass. Between passes the state lives in the e-mail itself, in its flags, counts and
 * recipient topics, and a total count of zero marks an ordinary message.
 */
#include "email/EMailSending.h"

#include <ctime>

#include "app/AppHost.h"
#include "app/AppLogs.h"
#include "app/AppSettings.h"
#include "datafiles/FileData.h"
#include "document/DocCmd.h"
#include "document/DocData.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "email/MailCompose.h"
#include "email/MailRules.h"
#include "email/ReceivedDecryption.h"
#include "email/Recipients.h"
#include "forms/FieldData.h"
#include "forms/HtmlField.h"
#include "forms/ListField.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailConnection.h"
#include "mail_protocols/MailDates.h"
#include "mail_protocols/MailSend.h"
#include "platform/AsciiText.h"
#include "platform/UiBridge.h"
#include "topics/CollData.h"
#include "views/ItemCreation.h"

namespace {

constexpr const char* kUnsentAtStartup =
    "There are e-mail messages which were not successfully sent.\nSend them now?\n\n(Choose View | By Type | "
    "E-Mails/News | Unsuccessfully sent to view these messages)";
constexpr const char* kUnsentAtExit =
    "There are e-mail messages which were not sent to recipients.\nAre you sure that you want to exit?\n\n(Choose "
    "View | By Type | E-Mails/News | Unsuccessfully sent to view these messages)";

bool SameCaption(const std::string& a, const char* b) { return EqualsNoCaseAscii(a, b); }

// Accepts null and answers false, so a field that was not found can be passed straight in.
bool IsTextField(CElementData* child) { return child && child->AsField() && child->AsDocument(); }

// A missing field and an empty one both give an empty string; a caller that must tell them apart
// tests the pointer first, as ConfirmSend does for the subject.
std::string PlainFieldText(CElementData* field)
{
    CDocData* document = field ? field->AsDocument() : nullptr;
    if (!document)
        return std::string();
    std::string text = document->GetTextRef();
    StripFormatting(text);
    // Trailing marks and line ends go in whatever order they are mixed, so a field holding nothing
    // else counts as empty.
    while (!text.empty() && (text.back() == '\x17' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

void SetFieldText(CElementData* field, const std::string& text)
{
    // Does nothing for a null field or one without a document, which lets callers write to
    // optional fields such as Cc and Bcc unchecked.
    if (CDocData* document = field ? field->AsDocument() : nullptr)
        document->SetText(text, false);
}

// The children sending reads; of several with one caption the one nearest the start.
struct CSendingFields {
    // These pointers are borrowed from the e-mail's children. Anything that may rebuild the
    // children makes them stale, and ExamineChildren has to run again.
    CElementData* to = nullptr;
    CElementData* cc = nullptr;
    CElementData* bcc = nullptr;
    CElementData* subject = nullptr;
    CElementData* message = nullptr;
    CElementData* replyTo = nullptr;
    // The three topics hold the pending, failed and finished recipients of a one-by-one sending.
    // The presence of one of them is enough to put Send into that mode.
    CCollectionData* toTopic = nullptr;
    CCollectionData* errorsTopic = nullptr;
    CCollectionData* doneTopic = nullptr;
};

CSendingFields ExamineChildren(CEMailData& email)
{
    CSendingFields f;
    // Runs from the last child to the first and lets later finds overwrite earlier ones: with
    // Subject fields at 2 and 5, the one at 5 is stored first and then replaced by the one at 2.
    for (int i = email.GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = email.GetChildAt(i);
        if (!child)
            continue;
        const std::string& caption = child->GetCaption();
        // A text field and a topic can both be captioned "To"; they land in separate members, so
        // neither hides the other.
        if (IsTextField(child)) {
            if (SameCaption(caption, "To")) f.to = child;
            else if (SameCaption(caption, "Cc")) f.cc = child;
            else if (SameCaption(caption, "Bcc")) f.bcc = child;
            else if (SameCaption(caption, "Subject")) f.subject = child;
            else if (SameCaption(caption, "Message")) f.message = child;
            else if (SameCaption(caption, "Reply To")) f.replyTo = child;
        } else if (CCollectionData* topic = child->AsCollection(); topic && IsEMailStructureTopic(child)) {
            if (SameCaption(caption, "To")) f.toTopic = topic;
            else if (SameCaption(caption, "Errors")) f.errorsTopic = topic;
            else if (SameCaption(caption, "Done")) f.doneTopic = topic;
        } else if (SameCaption(caption, "Message")) {
            // A message body that is not a text field, such as an HTML field, is still taken here;
            // ConfirmSend and Send then try it as a CHTMLField.
            f.message = child;
        }
    }
    return f;
}

CCollectionData* RootTopic()
{
    CElementData* root = CElementModel::GetRootFile();
    return root ? root->AsCollection() : nullptr;
}

} // namespace

CCollectionData* AppendRootTopic(const char* caption)
{
    CCollectionData* root = RootTopic();
    if (!root)
        return nullptr;
    CCollectionData* topic = NewTopicElement();
    if (!topic)
        return nullptr;
    topic->SetCaption(caption);
    // A result below INSERT_NO_SELECTOR_ROOM means the root did not take the topic, so it is still
    // owned here and must be deleted. INSERT_NO_SELECTOR_ROOM itself counts as inserted.
    if (root->AppendChild(topic) < INSERT_NO_SELECTOR_ROOM) {
        delete topic;
        return nullptr;
    }
    return topic;
}

CCollectionData* OutBoxMadeWhenMissing()
{
    // When the topic cannot be made the shared pointer stays null, so the next call tries again.
    if (!CCollectionData::g_pOutBox)
        CCollectionData::g_pOutBox = AppendRootTopic("OutBox");
    return CCollectionData::g_pOutBox;
}

bool IsInHiddenTopic(CElementData& email)
{
    CElementData* hidden = CElementData::AttachedElementsTopic;
    // Looks at the direct parent alone; an e-mail nested deeper below the hidden topic gives
    // false.
    return hidden && email.GetParent() == hidden;
}

namespace {

CCollectionData* NearestDelivery(CElementData& email)
{
    // Starts at the parent and climbs, so with nested deliveries the innermost one wins.
    for (CCollectionData* p = email.GetParent(); p; p = p->GetParent())
        if (p->AsDelivery())
            return p;
    return nullptr;
}

// True at any depth below the topic, but not for the topic itself. A null element gives false.
bool LiesInside(CElementData* element, CElementData* topic)
{
    for (CElementData* p = element ? element->GetParent() : nullptr; p; p = p->GetParent())
        if (p == topic)
            return true;
    return false;
}

// After the user's yes, the in-text attachments of the message become their file names and each
// Attachment item a topic captioned with its file's name, at the item's place.
void ReplaceSentAttachments(CEMailData& email)
{
    CElementData* message = ExamineChildren(email).message;
    CDocData* document = IsTextField(message) ? message->AsDocument() : nullptr;
    // In-text attachments count only if the document has an attachment list and its text still
    // holds an 'A' command.
    const bool inText = document && document->GetAttachments() &&
                        FindCommandInRange(document->GetTextRef(), 0, 'A', -1) >= 0;
    std::vector<int> items;
    for (int i = 0; i < email.GetChildCount(); ++i)
        if (CElementData* child = email.GetChildAt(i); child && child->GetTypeCode() == ET_ATTACHMENT)
            items.push_back(i);
    if (!inText && items.empty())
        return;
    if (!AskYesNo("The sent e-mail message contains attachments. Do you want to replace the attached files with "
                  "their file names?",
                  Msg::IdiQuestion))
        return;
    if (inText)
        document->ReplaceAttachmentsByNames();
    IComposeItems& files = ComposeHost().items.Get();
    // Working from the highest index down keeps the collected smaller indexes valid, whatever
    // happens at the larger ones.
    for (auto at = items.rbegin(); at != items.rend(); ++at) {
        CElementData* item = email.GetChildAt(*at);
        CComposedFile file;
        // When the item's file cannot be obtained, its caption stands in for the file name.
        const std::string name = files.GetAttachmentItemFile(*item, file) ? file.name : item->GetCaption();
        CCollectionData* topic = NewTopicElement();
        if (!topic)
            continue;
        topic->SetCaption(name);
        // The topic goes in first and pushes the item from index n to n + 1; the item is then
        // removed by pointer. If the insertion fails, the attachment is left as it was.
        if (email.InsertChild(*at, topic) < INSERT_NO_SELECTOR_ROOM) {
            delete topic;
            continue;
        }
        email.RemoveChild(item, true);
    }
}

// The last child topic "Sent Items" of the topic, made when missing.
CCollectionData* FindOrMakeSentItems(CCollectionData& topic)
{
    for (int i = topic.GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = topic.GetChildAt(i);
        // A file captioned "Sent Items" is passed over; only an ordinary topic qualifies.
        if (child && child->AsCollection() && !child->AsFile() && SameCaption(child->GetCaption(), "Sent Items"))
            return child->AsCollection();
    }
    CCollectionData* made = NewTopicElement();
    if (!made)
        return nullptr;
    made->SetCaption("Sent Items");
    if (topic.AppendChild(made) < INSERT_NO_SELECTOR_ROOM) {
        delete made;
        return nullptr;
    }
    return made;
}

// The addresses of a header list.
std::vector<std::string> HeaderAddresses(const std::string& list)
{
    std::vector<std::string> addresses;
    // The views point into the caller's string, so it has to stay unchanged while the loop runs.
    std::optional<std::string_view> rest = std::string_view(list);
    while (rest && !rest->empty()) {
        std::optional<std::string_view> next;
        std::string address = ParseAddress(*rest, nullptr, &next, true);
        // An entry that yields no address is skipped without ending the list.
        if (!address.empty())
            addresses.push_back(address);
        // The remaining text must get shorter on each round. If the parser makes no progress the
        // loop ends here instead of running forever.
        if (next && next->size() >= rest->size())
            break;
        rest = next;
    }
    return addresses;
}

// The message-box question with a box to stop showing it.
CAnswer AskWithStopBox(const std::string& text, unsigned style, const char* key)
{
    // Returns both the button and the state of the box; the callers here write the box back into
    // their own setting.
    CQuestion question = CQuestion::FromStyle(text, style);
    question.dontAskKey = key;
    return FoundationHost().messages.Get().Ask(question);
}

// Ties one queue entry to one e-mail. The link can be null, after LeftQueue for instance, and then
// the methods do nothing and GetEMail returns null.
class CEMailQueueItem final : public ISendingQueueItem
{
public:
    explicit CEMailQueueItem(CEMailData& email) : m_email(&email) {}
    CEMailData* GetEMail() const override { return m_email; }
    void Queued() override
    {
        if (!m_email)
            return;
        // The e-mail receives the address of m_email, not its value, so this object must not
        // change its place while linked. Being held by a unique_ptr ensures that, since moving the
        // pointer does not move the object.
        m_email->SetSendingQueueEntry(&m_email);
        m_email->SetFlag(CEMailData::EF_EDIT_PROTECTED, true);
        m_email->SetFlag(CEMailData::EF_QUEUE_NOTICE_SHOWN, false);
    }
    void LeftQueue() override
    {
        if (!m_email)
            return;
        // The local copy is needed because m_email is cleared before the refresh is requested.
        CEMailData* email = m_email;
        email->UnlinkSendingQueueEntry();
        m_email = nullptr;
        RefreshLater(email);
    }
    void SetNotDelivered() override
    {
        // The mark stays until the next Send of the message or until OnSent handles it.
        if (m_email)
            m_email->SetFlag(CEMailData::EF_SENDING_FAILED, true);
    }

private:
    // The selector belongs to the user-interface thread; the e-mail may be gone by then.
    static void RefreshLater(CEMailData* email)
    {
        // The serial is read now, while the e-mail is known to exist. The posted task checks
        // pointer and serial together before it touches the e-mail, because a freed address can be
        // used again by another element.
        const uint64_t serial = email->GetSerial();
        PostToUiThread([email, serial] {
            if (IsLiveElement(email, serial))
                ElementsHost().selector.Get().RefreshSelectorLine(email);
        });
    }

    CEMailData* m_email;
};

} // namespace

CEMailSendingHost& EMailSendingHost()
{
    static CEMailSendingHost host;
    return host;
}

std::unique_ptr<ISendingQueueItem> MakeSendingQueueItem(CEMailData& email)
{
    return std::make_unique<CEMailQueueItem>(email);
}

// ---- Account and checks ------------------------------------------------------------------------

MailAccountPtr CEMailData::GetAccount()
{
    // Stays empty when no usable From field exists. The result is then null, as it is when no
    // account matches, and Send and OnListFieldChanged fall back to the default account.
    std::string text;
    // Unlike ExamineChildren, this stops at the first hit from the end, so of several From fields
    // the last usable one decides. One that is neither a list nor a text field does not stop the
    // search.
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = GetChildAt(i);
        if (!child || !SameCaption(child->GetCaption(), "From"))
            continue;
        if (CComboBoxField* list = child->AsListField())
            text = list->GetText();
        else if (IsTextField(child))
            text = PlainFieldText(child);
        else
            continue;
        break;
    }
    if (text.empty())
        return nullptr;
    const std::vector<MailAccountPtr> accounts = g_pMailAccounts.GetAll();
    // The full form is tried over all accounts first: address A with name N matches exactly "A
    // (N)". This tells apart accounts that share an address but differ in name.
    for (const MailAccountPtr& account : accounts)
        if (account->m_strUserAddress + " (" + account->m_strName + ")" == text)
            return account;
    // Second choice is an account whose address occurs anywhere in the text, the first in list
    // order winning. Empty addresses are left out because an empty string is found in every text.
    for (const MailAccountPtr& account : accounts)
        if (!account->m_strUserAddress.empty() && text.find(account->m_strUserAddress) != std::string::npos)
            return account;
    return nullptr;
}

// True means the message may go. A default account is required even when the questions are
// skipped.
bool CEMailData::ConfirmSend(bool skipQuestions)
{
    if (!g_pDefaultMailAccount())
        return false;
    if (skipQuestions)
        return true;
    CAppSettings& settings = theAppSettings;
    const CSendingFields fields = ExamineChildren(*this);
    // With the warning on, the user is asked. With it off, the stored choice decides: sending
    // allowed skips this block, sending not allowed refuses with a popup.
    if ((!settings.sendEmailWithEmptySubject || settings.showEmptySubjectWarning) && fields.subject &&
        PlainFieldText(fields.subject).empty()) {
        if (!settings.showEmptySubjectWarning) {
            if (!settings.sendEmailWithEmptySubject) {
                ShowPopupInfo("E-mail message was not sent because the Subject field is empty.");
                return false;
            }
        } else {
            const CAnswer answer = AskWithStopBox(
                "The Subject field of the e-mail message is empty. Do you still wish to send this message?",
                Msg::OkCancel | Msg::IconQuestion, "ShowEmptySubjectWarning");
            // The answer becomes the standing choice. OK with the box ticked lets later empty
            // subjects pass silently; Cancel with the box ticked makes later ones be refused
            // without a question.
            settings.showEmptySubjectWarning = answer.dontAskAgain ? 0 : 1;
            settings.sendEmailWithEmptySubject = answer.id == Msg::IdOk ? 1 : 0;
            if (answer.id != Msg::IdOk)
                return false;
        }
    }
    // Once confirmed, the message stops counting as received, so the question does not come back
    // for it.
    if (IsReceived()) {
        if (SafeMessageBox("Send INCOMING e-mail message?", Msg::OkCancel | Msg::IconExclamation | Msg::DefButton2) !=
            Msg::IdOk)
            return false;
        SetFlag(EF_RECEIVED, false);
    }
    // Null for a plain text message, which switches off both HTML checks below.
    CHTMLField* html = fields.message ? dynamic_cast<CHTMLField*>(fields.message) : nullptr;
    CCollectionData* parent = GetParent();
    if (parent && parent->AsDelivery() && !IsEMailEncrypted(this) && html && html->GetImageTopic().GetChildCount() > 0) {
        AutoEncryptionSettings shared;
        // The question is the last operand, so it appears only when the recipients call for
        // automatic encryption and the delivery uses its own password encryption.
        if (CheckAutoEncryptionRecipients(GetRecipientAddresses(this), shared, false) == 1 &&
            EMailSendingHost().recipients.Get().UsesOwnPasswordEncryption(*parent) &&
            !AskYesNo("This email contains images which will not be encrypted.\nSend message?", Msg::IdiQuestion))
            return false;
    }
    if (html && settings.showSendEncryptedHtmlWarning && HoldsArmour(html->GetHtml())) {
        const CAnswer answer = AskWithStopBox(
            "You are trying to send an encrypted message in the HTML format. Korvane versions prior version 8 are "
            "not able to decrypt such messages. To send this message to a recipient using an earlier version of "
            "Korvane you should convert it to Plain Text format by choosing E-mail | Plain Text. Send message in "
            "HTML format?",
            Msg::OkCancel | Msg::IconExclamation, "ShowSendEncryptedHTMLWarning");
        // Only the wish to be asked is stored, not the answer: with the box ticked, later messages
        // skip this block and go on.
        settings.showSendEncryptedHtmlWarning = answer.dontAskAgain ? 0 : 1;
        if (answer.id != Msg::IdOk)
            return false;
    }
    return true;
}

// ---- Sending -----------------------------------------------------------------------------------

namespace {

// Without the flag set by hand, delivery confirmation is asked when every recipient's delivery
// asks it, and not when none does.
void TakeDeliveryConfirmation(CEMailData& email, ISendingRecipients& book)
{
    if (email.HasFlag(CEMailData::EF_DELIVERY_CONFIRMATION))
        return;
    // Addresses without a delivery are left out of both counts. With three addresses, two of them
    // known and both confirming, the counts are 2 and 2 and the flag is set; with one of the two
    // confirming it stays as it was.
    int found = 0, confirming = 0;
    for (const std::string& address : HeaderAddresses(GetRecipientAddresses(&email)))
        if (CCollectionData* delivery = book.FindDeliveryByAddress(address)) {
            ++found;
            confirming += book.ConfirmsOutboundDelivery(*delivery) ? 1 : 0;
        }
    if (found > 0 && (confirming == 0 || confirming == found))
        email.SetFlag(CEMailData::EF_DELIVERY_CONFIRMATION, confirming == found);
}

// None makes Send give up, and OneByOne makes it start over with the new topic.
enum class RecipientsFound { Ready, None, OneByOne };

// The To, Cc and Bcc fields resolved through the address book, the user asked to choose when all
// three are empty; OneByOne when the choice made the recipients a topic.
RecipientsFound ResolveFieldRecipients(CEMailData& email, CSendingFields& fields, ISendingRecipients& book,
                                       COutgoingRecipients& recipients)
{
    std::string to = GetFieldText(fields.to), cc = GetFieldText(fields.cc), bcc = GetFieldText(fields.bcc);
    if (to.empty() && cc.empty() && bcc.empty()) {
        if (!email.ChooseRecipients())
            return RecipientsFound::None;
        // The choice may have changed the children, so the fields are looked up again before they
        // are read.
        fields = ExamineChildren(email);
        if (fields.toTopic)
            return RecipientsFound::OneByOne;
        to = GetFieldText(fields.to), cc = GetFieldText(fields.cc), bcc = GetFieldText(fields.bcc);
    }
    if (!book.ResolveNames(to, cc, bcc))
        return RecipientsFound::None;
    if (to.empty() && cc.empty() && bcc.empty())
        return RecipientsFound::None;
    // The resolved lists are written back, so the fields show the same recipients the message is
    // composed from.
    SetFieldText(fields.to, to);
    SetFieldText(fields.cc, cc);
    SetFieldText(fields.bcc, bcc);
    recipients.to = FormatRecipientList(to);
    recipients.cc = FormatRecipientList(cc);
    recipients.bcc = FormatRecipientList(bcc);
    // Checked once more after formatting, because text that is not empty can still yield no usable
    // recipient.
    if (recipients.to.empty() && recipients.cc.empty() && recipients.bcc.empty())
        return RecipientsFound::None;
    return RecipientsFound::Ready;
}

// A message sent to the recipients of its To topic one by one: the next one, the counts, and the
// Done and Errors topics made where missing; false when there is nobody left or no room.
bool TakeNextTopicRecipient(CEMailData& email, CSendingFields& fields, COutgoingRecipients& recipients)
{
    CCollectionData* next = fields.toTopic ? FindNextRecipient(fields.toTopic) : nullptr;
    if (!next)
        return false;
    const int remaining = CountPendingRecipients(fields.toTopic);
    // Remaining comes first, then the total over all three topics: 3 pending, 1 failed and 6 done
    // give 3 and 10. The nonzero total is how OnSent later recognizes a one-by-one sending.
    email.SetCounts(remaining, remaining + CountPendingRecipients(fields.errorsTopic) +
                                   CountPendingRecipients(fields.doneTopic));
    ElementsHost().selector.Get().RefreshSelectorLine(&email);
    for (const char* caption : {"Done", "Errors"}) {
        // A reference to the pointer, so that a topic made here also lands in the caller's fields.
        // Both topics exist before the message goes out, ready for the recipient to be moved when
        // the result arrives.
        CCollectionData*& topic = caption[0] == 'D' ? fields.doneTopic : fields.errorsTopic;
        if (topic)
            continue;
        topic = NewTopicElement();
        if (!topic)
            return false;
        topic->SetCaption(caption);
        if (email.InsertChild(0, topic) < INSERT_NO_SELECTOR_ROOM) {
            delete topic;
            // Cleared through the reference, otherwise fields would keep a pointer to the deleted
            // topic.
            topic = nullptr;
            return false;
        }
    }
    // Only To is filled; Cc and Bcc stay empty, so each pass addresses a single person.
    recipients.to = "<" + RecipientAddressOfCaption(next->GetCaption()) + ">";
    return true;
}

// The item that goes into the queue: the message itself, or for one in a hidden topic a copy;
// a pinned message (or the copy) waits in the OutBox. Null when the OutBox had no room.
CEMailData* ItemToQueue(CEMailData& email, bool stay)
{
    CEMailData* queued = &email;
    const bool hidden = IsInHiddenTopic(email);
    CEMailData* copy = nullptr;
    if (hidden) {
        // The original stays in its hidden topic and the copy takes its place in the queue. Should
        // cloning give null, the original itself goes on to the OutBox.
        copy = static_cast<CEMailData*>(email.Clone());
        if (copy) {
            copy->UnpinIfPinned();
            copy->SetFlag(CEMailData::EF_MOVE_AFTER_SENDING, true);
            queued = copy;
        }
    } else {
        // Sending with stay leaves the message where it is afterwards. An item put into the OutBox
        // has this overruled below, since it is only waiting there.
        email.SetFlag(CEMailData::EF_MOVE_AFTER_SENDING, !stay);
    }
    if (hidden || email.IsPinnedUp()) {
        email.UnpinIfPinned();
        CCollectionData* outBox = OutBoxMadeWhenMissing();
        if (outBox) {
            // The original must leave its parent before another topic takes it; false keeps the
            // element in memory for that. A fresh copy has no parent to leave.
            if (!copy)
                if (CCollectionData* parent = email.GetParent())
                    parent->RemoveChild(&email, false);
            if (outBox->AppendChild(queued) < INSERT_NO_SELECTOR_ROOM) {
                delete copy;
                return nullptr;
            }
            queued->SetFlag(CEMailData::EF_MOVE_AFTER_SENDING, true);
            ElementsHost().selector.Get().RefreshSelectorLine(queued);
        } else {
            // Without an OutBox the copy is dropped and the original is queued from its present
            // place.
            delete copy;
            queued = &email;
        }
    }
    return queued;
}

} // namespace

// True only when the account accepted the message. The steps run in a fixed order: account, queue
// check, recipients, composing, placement, queueing.
bool CEMailData::Send(bool stay)
{
    MailAccountPtr account = GetAccount();
    if (!account)
        account = g_pDefaultMailAccount();
    if (!account)
        return false;
    WriteLogText("Send: a");
    // Tested before any flag or count changes, so a message already waiting is left untouched.
    if (m_queueEntry || IsInSendingQueue(this)) {
        SafeMessageBox("This message is already in the mail queue.", Msg::Ok | Msg::IconExclamation);
        return false;
    }
    if (HasFlag(EF_SENDING_FAILED)) {
        SetFlag(EF_SENDING_FAILED, false);
        ElementsHost().selector.Get().RefreshSelectorLine(this);
    }
    CSendingFields fields = ExamineChildren(*this);
    if (CHTMLField* html = fields.message ? dynamic_cast<CHTMLField*>(fields.message) : nullptr)
        html->ExitEditMode();

    WriteLogText("b");
    ISendingRecipients& book = EMailSendingHost().recipients.Get();
    TakeDeliveryConfirmation(*this, book);
    // Counts of an earlier sending are wiped, because a leftover total would make OnSent treat an
    // ordinary message as one-by-one. TakeNextTopicRecipient sets them afresh where needed.
    SetCounts(0, 0);
    WriteLogText("c");

    COutgoingRecipients recipients;
    bool oneByOne = false;
    if (!fields.toTopic && !fields.errorsTopic && !fields.doneTopic) {
        switch (ResolveFieldRecipients(*this, fields, book, recipients)) {
        case RecipientsFound::None: return false;
        // The second call finds the To topic and takes the other branch, so this goes only one
        // level deep.
        case RecipientsFound::OneByOne: return Send(stay);
        case RecipientsFound::Ready: break;
        }
    } else {
        if (!TakeNextTopicRecipient(*this, fields, recipients))
            return false;
        oneByOne = true;
    }
    WriteLogText("d");

    WriteLogText("e");
    // Owned here until release() at the end, so every early return frees it.
    auto message = std::make_unique<CInternetMessage>();
    if (!fields.message ||
        !ComposeOutgoingMessage(*message, *this, account.get(), recipients, oneByOne, false)) {
        WriteLogText("\nDeleting Message");
        return false;
    }

    WriteLogText("f");
    // Placement waits until composing has succeeded; a message that cannot be composed is not
    // moved to the OutBox.
    CEMailData* queued = ItemToQueue(*this, stay);
    if (!queued)
        return false;

    WriteLogText("g");
    queued->SetModified(true);
    // The account takes over the composed message. The queue item refers to queued, which may be
    // the copy, so reports reach the item that was really placed.
    return account->StartSendMessage(message.release(), MakeSendingQueueItem(*queued), oneByOne, true);
}

// ---- The report --------------------------------------------------------------------------------

void CEMailData::OnSent(bool failed, const std::string& error)
{
    // A message that has lost its parent, or whose parent is gone, is left alone.
    CCollectionData* parent = GetParent();
    if (!parent || !IsLiveElement(parent))
        return;
    IElementSelectorHost& selector = ElementsHost().selector.Get();
    // Paired with the call at the end of the method. A return added in between would leave the
    // selector's redraw locked.
    selector.LockSelectorRedraw(true);
    // Held by pointer because the lock has to be gone before the e-mail may be deleted further
    // down.
    auto locker = std::make_unique<CElementLocker>(this);
    locker->Lock(-1);
    CAppSettings& settings = theAppSettings;

    SetFlag(EF_SENDING_FAILED, false);
    CloseView(0);
    const bool oneByOne = GetTotalCount() != 0;
    CCollectionData* target = nullptr;
    if (!oneByOne && HasFlag(EF_MOVE_AFTER_SENDING)) {
        CCollectionData* delivery = nullptr;
        if (settings.moveToDeliveryWhenForward) {
            // Counts the To addresses only. With exactly one, the recipient's delivery is tried;
            // with two or none, the nearest delivery above the message is used.
            const std::vector<std::string> to = HeaderAddresses(FormatRecipientList(GetFieldText(ExamineChildren(*this).to)));
            if (to.size() == 1)
                delivery = EMailSendingHost().recipients.Get().FindDeliveryByAddress(to.front());
        }
        if (!delivery)
            delivery = NearestDelivery(*this);
        // With alwaysSendAndStay the delivery itself is the target, so a message already somewhere
        // inside it does not move.
        if (delivery)
            target = settings.alwaysSendAndStay ? delivery : FindOrMakeSentItems(*delivery);
    }
    if (!target && !settings.alwaysSendAndStay) {
        target = CCollectionData::g_pSentItems;
        if (!target) {
            // The lock goes while the topic is made.
            locker->Unlock();
            target = AppendRootTopic("Sent Items");
            if (target)
                CCollectionData::g_pSentItems = target;
            locker->Lock(-1);
        }
    }
    // Settled before the message is detached, as it needs the present parent. A one-by-one message
    // never moves, and neither does one already lying at any depth below the target.
    const bool moves = HasFlag(EF_MOVE_AFTER_SENDING) && !oneByOne && target && target != GetParent() &&
                       !LiesInside(this, target);

    if (!IsRead() || HasAttr(Attr::Todo)) {
        SetFlag(EF_READ, true);
        SetTodo(false);
        // Done before the move, while GetParent() still gives the topic whose line has to change.
        if (GetParent())
            selector.RefreshSelectorLine(GetParent());
    }
    if (moves) {
        if (settings.saveSentMailLocation && target != GetParent())
            LogSentMailPlacement(PlainFieldText(ExamineChildren(*this).subject),
                                 PlainFieldText(ExamineChildren(*this).to), target);
        if (CCollectionData* from = GetParent())
            from->RemoveChild(this, false);
    }
    // Stamped while detached and before the new place is filled, so a message written to a file on
    // disk already carries its time and sent flag.
    StampSent();
    SetChanged(true, true);
    bool gone = false;
    if (moves) {
        // A file that is not loaded cannot simply take a child in memory; the message is appended
        // to it on disk instead.
        CFileData* file = target->AsFile();
        if (file && !file->IsLoaded()) {
            WriteLogText(("Move mail to file: " + file->GetCaption() + "\n").c_str());
            locker->Unlock();
            locker.reset();
            // The e-mail is written into the file and goes from memory.
            if (AppendElementToFile(file->GetFullPath(), this) == 0) {
                // After this no member may be touched. The code below relies on gone, and on
                // locals only.
                delete this;
                gone = true;
            } else if (CCollectionData* sent = CCollectionData::g_pSentItems; sent && sent != target) {
                // When writing fails the message stays in memory and goes to the shared Sent
                // Items. If that was the target itself, the root takes it.
                sent->AppendChild(this);
            } else if (CCollectionData* root = RootTopic()) {
                root->AppendChild(this);
            }
        } else {
            WriteLogText(("Move mail to: " + target->GetCaption() + "\n").c_str());
            // A target without room sends the message to the root instead.
            if (target->AppendChild(this) < INSERT_NO_SELECTOR_ROOM)
                if (CCollectionData* root = RootTopic())
                    root->AppendChild(this);
        }
    }
    if (!gone && oneByOne) {
        const bool moved = failed ? MoveRecipientToErrors(error) : MoveRecipientToDone();
        if (moved) {
            // With 3 remaining of 10 this leaves 2 of 10, and the message is deferred for its next
            // recipient. After an abort it is not deferred; the pending recipients stay in the To
            // topic, where a later Send picks them up.
            SetCounts(GetRemainingCount() - 1, GetTotalCount());
            if (GetRemainingCount() > 0) {
                if (!MailAbortRequested)
                    AddToDeferredSendList(this);
            } else {
                CleanUpRecipientTopics();
            }
        } else {
            // The count has not been lowered here, so 3 remaining of 10 is reported as 8/10.
            TraceOut("bulk e-mail: could not report success: %d/%d\n",
                     int(GetTotalCount() - GetRemainingCount() + 1), int(GetTotalCount()));
        }
    }
    if (locker)
        locker->Unlock();
    selector.LockSelectorRedraw(false);
}

// Puts the time of sending into one text field, reusing an existing one where possible, and marks
// the message as sent.
void CEMailData::StampSent(const char* caption, int templateIndex, bool offerAttachmentNames)
{
    CElementData* field = nullptr;
    int messageIndex = -1;
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = GetChildAt(i);
        if (!child)
            continue;
        if (SameCaption(child->GetCaption(), "Message"))
            messageIndex = i;
        if (!IsTextField(child))
            continue;
        // A field still called "Time" is renamed and reused, and one that already has the wanted
        // caption counts equally. As the loop runs backward, the match nearest the start is
        // filled.
        if (SameCaption(child->GetCaption(), "Time")) {
            child->SetCaption(caption);
            field = child;
        } else if (SameCaption(child->GetCaption(), caption)) {
            field = child;
        }
    }
    // The template can supply two things through its Time field: the strftime format in its text,
    // and the field to clone when the message has none.
    CElementData* templ = CElementData::DefaultTemplates[templateIndex];
    CElementData* templateTime = nullptr;
    if (CCollectionData* t = templ ? templ->AsCollection() : nullptr)
        templateTime = t->FindChildByCaption("Time", 0, 1, true);
    std::string text;
    const std::string format = PlainFieldText(templateTime);
    const std::time_t now = std::time(nullptr);
    if (!format.empty()) {
        char buffer[256];
        std::tm local{};
        localtime_r(&now, &local);
        // Zero means the result was empty or did not fit the buffer; text then stays empty and the
        // default wording below is used. A format of "%H:%M" gives, for example, 14:05.
        if (std::strftime(buffer, sizeof buffer, format.c_str(), &local) > 0)
            text = buffer;
    }
    if (text.empty())
        text = FormatDate(CCalDate::Today(), false) + " at " + FormatTimeOfDay(now);
    if (!field) {
        CFieldData* made = nullptr;
        // Cloning the template's field keeps its kind and settings; a plain string field is the
        // fallback.
        if (templateTime && templateTime->AsField())
            made = dynamic_cast<CFieldData*>(templateTime->Clone());
        if (!made)
            made = new (std::nothrow) CStringField;
        if (made) {
            // Directly after the message body: with Message at index 4, the new field is asked for
            // at 5.
            const int at = messageIndex >= 0 ? messageIndex + 1 : -2;
            if (made->InsertIntoForm(this, caption, 70, 2, at) < INSERT_NO_SELECTOR_ROOM)
                delete made;
            else
                field = made;
        }
    }
    // If no field could be made this does nothing, and the message is still marked as sent below.
    SetFieldText(field, text);
    // The copies of a one-by-one sending still to go keep their attachments: only the last asks.
    if (offerAttachmentNames && theAppSettings.replaceAttachmentWithPathAfterSending && (GetTotalCount() == 0 || GetRemainingCount() <= 1))
        ReplaceSentAttachments(*this);
    SetFlag(EF_SENT, true);
}

// Keeps Reply To in step with the account chosen in From. Received messages are left out, since
// their Reply To belongs to the sender.
void CEMailData::OnListFieldChanged(CElementData* field, int entry)
{
    CFormData::OnListFieldChanged(field, entry);
    if (!field || !field->AsListField() || !SameCaption(field->GetCaption(), "From") || IsReceived())
        return;
    CElementData* replyTo = ExamineChildren(*this).replyTo;
    MailAccountPtr account = GetAccount();
    if (!account)
        account = g_pDefaultMailAccount();
    if (!replyTo || !account)
        return;
    std::string reply, name;
    {
        // Held only while the two strings are copied, so the field is changed without the account
        // locked.
        auto lock = account->LockSettings();
        reply = account->m_strUserReplyTo;
        name = account->m_strUserName;
    }
    // An account without a reply address empties the field. Without a user name the address serves
    // as the name as well.
    SetFieldText(replyTo, reply.empty() ? std::string() : BuildRecipientReference(name.empty() ? reply : name, "", reply, nullptr));
}

// ---- Failed messages ---------------------------------------------------------------------------

void CollectUnsentMail(CElementData* item, std::vector<CEMailData*>& list)
{
    if (!item)
        return;
    // An e-mail is judged as a whole; its own children are not searched.
    if (CEMailData* email = item->AsEMail()) {
        if (!email->IsNotUnsent())
            list.push_back(email);
        return;
    }
    // Goes depth first in child order and appends, so the list follows the order of the tree.
    if (CCollectionData* topic = item->AsCollection())
        for (int i = 0; i < topic->GetChildCount(); ++i)
            CollectUnsentMail(topic->GetChildAt(i), list);
}

bool HasUnsentMail()
{
    std::vector<CEMailData*> list;
    CollectUnsentMail(CElementModel::GetRootFile(), list);
    return !list.empty();
}

// The result depends on the moment: at startup true means that sending was tried, at exit that the
// application may close. With nothing unsent the answers are therefore false and true.
bool AskAboutUnsentMail(bool atStartup)
{
    if (!HasUnsentMail())
        return atStartup ? false : true;
    CAppSettings& settings = theAppSettings;
    if (atStartup) {
        if (settings.showUnsentWarningOnStartup) {
            const CAnswer answer = AskWithStopBox(kUnsentAtStartup, Msg::OkCancel | Msg::IconQuestion,
                                                  "ShowUnsentWarningOnStartup");
            settings.showUnsentWarningOnStartup = !answer.dontAskAgain;
            settings.unsentWarningOnStartupResult = answer.id == Msg::IdOk;
        }
        // With the question switched off the stored answer applies, so a remembered OK sends the
        // messages at each startup unasked.
        if (!settings.unsentWarningOnStartupResult)
            return false;
        // Collected in full before the first Send, because sending can move messages between
        // topics and would upset a walk still in progress.
        std::vector<CEMailData*> list;
        CollectUnsentMail(CElementModel::GetRootFile(), list);
        for (CEMailData* email : list)
            email->Send(settings.alwaysSendAndStay != 0);
        return true;
    }
    AppHost().closing.Get().BringMainWindowToFront();
    if (settings.showUnsentWarningOnExit) {
        const CAnswer answer =
            AskWithStopBox(kUnsentAtExit, Msg::OkCancel | Msg::IconQuestion, "ShowUnsentWarningOnExit");
        settings.unsentWarningOnExitResult = answer.id == Msg::IdOk;
        // After a Cancel the question comes again, whatever the box said.
        settings.showUnsentWarningOnExit = answer.id != Msg::IdOk || !answer.dontAskAgain;
        return settings.unsentWarningOnExitResult;
    }
    // Reached only with the question switched off. The branch above does that solely together with
    // an OK, which also stores a result of true.
    if (!settings.unsentWarningOnExitResult)
        ShowPopupWarning("Could not exit the application since there are e-mails which were not successfully sent.");
    return settings.unsentWarningOnExitResult;
}

// ---- The queue's report ------------------------------------------------------------------------

void OnEMailSentReport(bool sent, CEMailData* email, const std::string& failure)
{
    // The report can arrive after the e-mail was deleted, so the pointer is checked for life
    // before anything is read through it.
    if (!email || !IsLiveElement(email))
        return;
    // Deleted while it was waiting: it stays in the Recycle Bin.
    if (IsInEMailOrRecycleBin(email))
        return;
    // A failed ordinary message keeps its place, marked not delivered by the queue.
    if (!sent && email->GetTotalCount() == 0)
        return;
    // What gets here is an ordinary message that was sent, or a one-by-one message with either
    // result. The failure text is needed for the latter, whose recipient moves to Errors.
    email->OnSent(!sent, failure);
}
