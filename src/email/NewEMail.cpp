// CreateEMailMessage: the one road by which a new outgoing e-mail comes into being.
#include "email/NewEMail.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "app/AppSettings.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "elements/ElemData.h"
#include "email/EMailBodyParts.h"
#include "email/EMailData.h"
#include "email/MailRules.h"
#include "email/ReceivedMessage.h"
#include "email/Recipients.h"
#include "email/Replies.h"
#include "foundation/AppUtil.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "forms/HtmlField.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailDates.h"
#include "platform/AsciiText.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

namespace {

constexpr int kUndoNewEMail = 79;

CHTMLField* HtmlMessageOf(CEMailData& email)
{
    CElementData* message = FindEMailField(email, "Message");
    return message && message->GetTypeCode() == ET_HTML_FIELD ? static_cast<CHTMLField*>(message) : nullptr;
}

} // namespace

bool IsFormFamily(const CElementData* item)
{
    switch (item->GetTypeCode()) {
    case ET_EMAIL:
    case ET_FORM:
    case ET_DATABASE:
    case ET_REPORT:
    case ET_NEWS_ARTICLE: return true;
    default: return false;
    }
}

namespace {

// Whether the caption is a part of word (any case); an empty caption is.
bool CaptionWithin(const std::string& caption, const char* word)
{
    return LowerAscii(word).find(LowerAscii(caption)) != std::string::npos;
}

// The active item's caption when it reads as an address: an "@" after its first character and
// before its last ".".
std::string ActiveAddress()
{
    CElementData* active = CElementData::CurrentElement;
    if (!active)
        return std::string();
    const std::string caption = active->GetCaption();
    const size_t at = caption.find('@');
    const size_t dot = caption.rfind('.');
    return at != std::string::npos && at >= 1 && dot != std::string::npos && at < dot ? caption : std::string();
}

void SetFieldText(CElementData* field, const std::string& text)
{
    if (CDocData* document = field ? field->AsDocument() : nullptr)
        document->SetText(text, false);
}

// Yes puts the active address into "To". The box keeps asking; cleared, the answer is kept.
bool AskAboutActiveAddress(const std::string& address)
{
    if (!theAppSettings.askAboutAddressInsideDelivery)
        return theAppSettings.useAddressCaptionInsideDelivery != 0;
    CQuestion question = CQuestion::FromStyle(
        "Do you want to send the message to " + address + "?\nClick \"No\" to send the message to default delivery address",
        Msg::YesNo | Msg::IconQuestion);
    question.dontAskKey = "AskAboutAddressInsideDelivery";
    CAnswer answer;
    AskOnUiThread(question.text, [&] {
        answer = FoundationHost().messages.Get().Ask(question);
        return 1;
    });
    const bool yes = answer.id == Msg::IdYes;
    if (answer.dontAskAgain) {
        theAppSettings.askAboutAddressInsideDelivery = 0;
        theAppSettings.useAddressCaptionInsideDelivery = yes ? 1 : 0;
    }
    return yes;
}

// The x-att files go in only after the one question that lists them, answered Yes.
void AttachMailToFiles(CEMailData& email, const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    const CMailToAttachments files = CheckMailToAttachments(paths);
    if (files.accepted.empty()) {
        TraceOut("mailto: %zu attachment paths refused\n", files.refused.size());
        return;
    }
    if (!AskYesNo(MailToAttachmentQuestion(files), Msg::IdiQuestion, true))
        return;
    CElementData* message = FindEMailField(email, "Message");
    CDocData* document = message ? message->AsDocument() : nullptr;
    if (!document)
        return;
    const std::string& text = document->GetTextRef();
    const int32_t end = int32_t(text.size()) - (!text.empty() && text.back() == '\x17' ? 1 : 0);
    document->InsertAttachmentFiles(files.accepted, false, std::max(end, 0));
}

void ApplyMailTo(CEMailData& email, const std::string& text)
{
    const CMailToFields fields = ParseMailToText(text);
    const std::pair<const char*, const std::string*> headers[] = {
        {"To", &fields.to}, {"Cc", &fields.cc}, {"Bcc", &fields.bcc}, {"Subject", &fields.subject}};
    for (const auto& [caption, value] : headers)
        if (CElementData* field = FindEMailField(email, caption); field && !value->empty())
            SetFieldText(field, *value);
    CElementData* message = FindEMailField(email, "Message");
    if (!fields.body.empty() && message && message->AsDocument())
        message->AsDocument()->SetText(fields.body, true);
    AttachMailToFiles(email, fields.attachments);
}

// The data topic's items into the e-mail: an e-mail gives its extra items, any other topic its
// children.
void CopyDataTopic(CEMailData& email, CElementData* dataTopic, bool move)
{
    CCollectionData* topic = dataTopic ? dataTopic->AsCollection() : nullptr;
    if (!topic)
        return;
    const bool fromEMail = topic->AsEMail() != nullptr;
    for (int i = topic->GetChildCount(4) - 1; i >= 0; --i) {
        CElementData* child = topic->GetChild(i, 4);
        if (!child || (fromEMail && !IsEMailExtraItem(child)))
            continue;
        CElementData* copy = child->Clone();
        if (!copy)
            continue;
        if (email.InsertChild(0, copy) < 0) {
            delete copy;
            continue;
        }
        if (move)
            topic->RemoveChildAt(i, true);
    }
}

void RemoveAttachmentItems(CEMailData& email)
{
    for (int i = email.GetChildCount(4) - 1; i >= 0; --i)
        if (CElementData* child = email.GetChild(i, 4); child && child->GetTypeCode() == ET_ATTACHMENT)
            email.RemoveChildAt(i, true);
}

void RemoveDataItems(CEMailData& email)
{
    for (int i = email.GetChildCount(4) - 1; i >= 0; --i)
        if (CElementData* child = email.GetChild(i, 4); child && IsEMailExtraItem(child))
            email.RemoveChildAt(i, true);
}

// Unread exactly when the item's mail action is 0; -1 when the item takes no mail.
int MailActionOf(CElementData* item)
{
    CDeliveryProfile profile;
    if (GetDeliveryProfile(item, profile))
        return profile.mailAction;
    return item ? NewEMailHost().deliveries.Get().GetFilterMailAction(*item) : -1;
}

} // namespace

bool StartsUnread(CCollectionData* target)
{
    if (const int action = MailActionOf(target); action >= 0)
        return action == 0;
    if (const int action = MailActionOf(FindEnclosingDelivery(target)); action >= 0)
        return action == 0;
    for (CElementData* at = target; at; at = at->GetParent())
        if (const int action = NewEMailHost().deliveries.Get().GetFilterMailAction(*at); action >= 0)
            return action == 0;
    return theAppSettings.showNewMailIconForOutgoingMail != 0;
}

namespace {

CEMailData* NewEMailItem(bool fresh, bool& fromDefault)
{
    fromDefault = false;
    if (!fresh)
        if (CElementData* copy = CopyOfDefaultTemplate(DEFTPL_EMAIL)) {
            if (CEMailData* email = copy->AsEMail()) {
                fromDefault = true;
                return email;
            }
            delete copy;
        }
    auto* email = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
    if (email)
        email->CreateStandardFields(false);
    return email;
}

} // namespace

CEMailData* NewEMailElement(bool useDefaultItem)
{
    bool fromDefault = false;
    return NewEMailItem(!useDefaultItem, fromDefault);
}

void TakeBodyAttributes(CDocData& body, const CDocData& source)
{
    const std::string caption = body.GetCaption();
    const RECT rect = body.GetRect();
    const uint32_t layout = body.GetLayoutFlags();
    const uint32_t kept = body.GetAttributes() & 0x60u;
    body.CopyDocAttributes(source, false);
    body.SetCaption(caption);
    body.SetRectRaw(rect);
    body.SetLayoutFlagsRaw(layout);
    body.SetAttributesRaw((body.GetAttributes() & ~0x60u) | kept);
}

namespace {

struct CFieldsSeen {
    CElementData* to = nullptr;
    CElementData* cc = nullptr;
    CElementData* bcc = nullptr;
    CElementData* subject = nullptr;
};

// Step through the e-mail's fields from the last: Time and Attach go, Reply To follows the
// setting, the Message takes the body.
CFieldsSeen PrepareFields(CEMailData& email, const CNewEMailRequest& request, CDocData* bodySource,
                          CHTMLField* htmlSource, CElementData* delivery, const CMailAccount& account,
                          std::vector<std::unique_ptr<CElementData>>& takenOut)
{
    CFieldsSeen seen;
    for (int i = email.GetChildCount(4) - 1; i >= 0; --i) {
        CElementData* child = email.GetChild(i, 4);
        if (!child)
            continue;
        const bool html = child->GetTypeCode() == ET_HTML_FIELD;
        if (!child->AsDocument() && !html)
            continue;
        const std::string caption = child->GetCaption();
        const bool message = EqualsNoCaseAscii(caption, "Message");
        if (html && !message)
            continue;
        if (CaptionWithin(caption, "Time")) {
            email.RemoveChildAt(i, false);
            takenOut.emplace_back(child);
        } else if (CaptionWithin(caption, "Attach")) {
            email.RemoveChildAt(i, true);
        } else if (EqualsNoCaseAscii(caption, "Reply To")) {
            std::string replyTo, name;
            {
                auto lock = account.LockSettings();
                replyTo = account.m_strUserReplyTo;
                name = account.m_strUserName.empty() ? replyTo : account.m_strUserName;
            }
            if (!g_bShowReplyToFieldWhileSending)
                email.RemoveChildAt(i, true);
            else if (!replyTo.empty())
                SetFieldText(child, BuildRecipientReference(name, std::string(), replyTo, nullptr));
        } else if (EqualsNoCaseAscii(caption, "To")) {
            seen.to = child;
        } else if (EqualsNoCaseAscii(caption, "Cc")) {
            seen.cc = child;
        } else if (EqualsNoCaseAscii(caption, "Bcc")) {
            seen.bcc = child;
        } else if (EqualsNoCaseAscii(caption, "Subject")) {
            seen.subject = child;
            if (!request.subject.empty())
                SetFieldText(child, request.subject);
        } else if (message && bodySource && child->AsDocument()) {
            CDocData& body = *child->AsDocument();
            std::string text;
            if (request.options & NEM_COPY_SOURCE)
                text = bodySource->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
            if (request.options & NEM_APPEND_SOURCE)
                text += bodySource->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
            TakeBodyAttributes(body, *bodySource);
            const IDocAttachmentList* files = bodySource->GetAttachments();
            if (files && files->GetCount() > 0) {
                // The source's attachments come with its text.
                body.SetText(std::string(), false);
                if (request.options & NEM_COPY_SOURCE)
                    body.InsertDocument(*bodySource, 0);
                if (request.options & NEM_APPEND_SOURCE)
                    body.AppendDocument(*bodySource);
            } else {
                body.SetText(text, false);
            }
            if (request.options & NEM_COPY_SOURCE)
                body.SetCaret(bodySource->GetCaret());
        } else if (message && htmlSource) {
            if (!html) {
                email.RemoveChildAt(i, true);
                continue;
            }
            auto& body = static_cast<CHTMLField&>(*child);
            body.CopyImagesFrom(htmlSource);
            if (body.GetBody().find_first_not_of(" \t\r\n") == std::string::npos)
                InsertGreetingIntoHtmlBody(email, body, delivery, &account);
        } else if (message && html) {
            InsertGreetingIntoHtmlBody(email, static_cast<CHTMLField&>(*child), delivery, &account);
        } else if (message) {
            CDeliveryProfile profile;
            GetDeliveryProfile(delivery, profile);
            const CGreetingTexts own = ChooseGreetingTexts(delivery, &account, false);
            if (theAppSettings.useReplyTextInDeliveries || !own.greeting.empty() || !own.closing.empty()) {
                CDocData& body = *child->AsDocument();
                std::string text = body.GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
                int greetingLength = 0;
                const int32_t caret = body.GetCaret();
                if (BuildGreetingText(text, nullptr, greetingLength, delivery, request.account)) {
                    body.SetText(text, false);
                    body.SetCaret(caret + greetingLength);
                }
            }
        }
    }
    return seen;
}

} // namespace

CNewEMailHost& NewEMailHost()
{
    static CNewEMailHost host;
    return host;
}

bool INewEMailChooser::ChooseRecipients(CEMailData& email) { return email.ChooseRecipients(); }

namespace {

// The one delivery whose address stands among the addresses, or null when none or several do.
CElementData* OnlyDeliveryAmong(const std::string& addresses)
{
    CElementData* found = nullptr;
    int owners = 0;
    for (size_t at = 0; at < addresses.size();) {
        std::string display;
        std::optional<std::string_view> rest;
        const std::string address = ParseAddress(std::string_view(addresses).substr(at), &display, &rest, true);
        if (!address.empty())
            if (CCollectionData* owner = MailRulesHost().rules.Get().FindDeliveryByAddress(address))
                found = owner, ++owners;
        if (!rest || rest->empty())
            break;
        at = size_t(rest->data() - addresses.data());
    }
    return owners == 1 ? found : nullptr;
}

// The account the delivery's profile names, else the default one.
MailAccountPtr ProfileAccount(const CDeliveryProfile& profile, const MailAccountPtr& defaultAccount)
{
    MailAccountPtr account = defaultAccount;
    if (!profile.accountName.empty())
        for (const MailAccountPtr& each : g_pMailAccounts.GetAll())
            if (each->m_strName == profile.accountName)
                account = each;
    return account;
}

// The To and Cc fields: the request's recipients, the active address or the delivery's own.
void FillRecipientFields(CEMailData& email, const CNewEMailRequest& request, const CFieldsSeen& fields,
                         CElementData* delivery, const CDeliveryProfile& profile, const std::string& activeAddress)
{
    bool groupFilled = false;
    if (!request.recipients.empty()) {
        if (request.options & NEM_MAILTO)
            ApplyMailTo(email, request.recipients);
        else
            SetFieldText(fields.to, request.recipients);
    } else if ((request.options & NEM_CHOOSER) || !delivery) {
        if (!activeAddress.empty())
            SetFieldText(fields.to, activeAddress);
    } else if (!activeAddress.empty() && activeAddress != profile.defaultAddress &&
               AskAboutActiveAddress(activeAddress)) {
        SetFieldText(fields.to, activeAddress);
    } else {
        NewEMailHost().deliveries.Get().FillAddressFields(*delivery, email);
        groupFilled = profile.group;
    }
    if (!request.cc.empty() && !groupFilled)
        SetFieldText(fields.cc, request.cc);
}

// The message's template text, its embedded data and its body.
void AddNewEMailContent(CEMailData& email, const CNewEMailRequest& request, const CFieldsSeen& fields, bool fromDefault)
{
    CElementData* message = FindEMailField(email, "Message");
    if (message && message->AsDocument() && fromDefault && !theAppSettings.useReplyTextInDeliveries)
        ApplyTemplatePlaceholders(*message->AsDocument(), fields.to);

    if (request.dataTopic) {
        const int where = theAppSettings.whereToIncludeEmbeddedData;
        if ((request.options & NEM_COPY_DATA) || where != 2)
            CopyDataTopic(email, request.dataTopic, !(request.options & NEM_COPY_DATA) && where == 1);
        if (request.options & NEM_REMOVE_ATTACHMENTS)
            RemoveAttachmentItems(email);
    }
    FillEMailBody(email);
}

// Inserts the new e-mail into the topic at its current child; false when there is no room.
bool PlaceNewEMail(CCollectionData& target, CEMailData* placed, uint32_t options)
{
    CElementLocker lock(&target);
    int answer;
    if (!target.GetCurrentChild(3)) {
        answer = target.AppendChildWithClones(placed, false);
    } else {
        const int at = std::max(target.GetCurrentChildIndex(2), 0) + ((options & NEM_AFTER_CURRENT) ? 1 : 0);
        answer = target.InsertChildWithClones(at, placed, false, 1, 1);
    }
    return answer >= INSERT_NO_SELECTOR_ROOM;
}

} // namespace

bool CreateEMailMessage(const CNewEMailRequest& request, CEMailData** made)
{
    if (made)
        *made = nullptr;
    const MailAccountPtr defaultAccount = g_pDefaultMailAccount();
    if (!defaultAccount)
        return false;
    CDocData* bodySource = request.source ? request.source->AsDocument() : nullptr;
    CHTMLField* htmlSource = request.source && request.source->GetTypeCode() == ET_HTML_FIELD
                                 ? static_cast<CHTMLField*>(request.source)
                                 : nullptr;
    if (htmlSource)
        bodySource = nullptr;

    CCollectionData* target = GetInsertionTarget();
    while (target && IsFormFamily(target) && target->GetParent())
        target = target->GetParent();
    if (!target)
        return false;
    bool fromDefault = false;
    std::unique_ptr<CEMailData> email(NewEMailItem((request.options & NEM_FRESH) != 0, fromDefault));
    if (!email)
        return false;

    CElementData* delivery = FindEnclosingDelivery(target);
    CDeliveryProfile profile;
    GetDeliveryProfile(delivery, profile);
    const std::string activeAddress = ActiveAddress();
    const bool forward = (request.options & NEM_FORWARD) != 0;
    if (request.recipients.empty() && activeAddress.empty() && theAppSettings.showAbForNewMessages &&
        (!forward || theAppSettings.showAbWhenForward) && ((request.options & NEM_CHOOSER) || !delivery)) {
        if (!NewEMailHost().chooser.Get().ChooseRecipients(*email))
            return true;
        if (CElementData* found = OnlyDeliveryAmong(GetRecipientAddresses(email.get()))) {
            delivery = found;
            GetDeliveryProfile(delivery, profile);
        }
    }

    if (bodySource && HtmlMessageOf(*email))
        MakeMessageField(*email, false);
    else if (htmlSource && !HtmlMessageOf(*email))
        if (CHTMLField* field = MakeMessageField(*email, true))
            field->SetShowExternalImages(theAppSettings.showExternallyReferencedImages);

    email->SetFlag(CEMailData::EF_FORWARD, forward);
    MailAccountPtr account = ProfileAccount(profile, defaultAccount);
    std::string userAddress;
    {
        auto lock = account->LockSettings();
        userAddress = account->m_strUserAddress;
    }
    email->FillFromAccounts(userAddress.c_str());

    std::vector<std::unique_ptr<CElementData>> takenOut;
    const CFieldsSeen fields = PrepareFields(*email, request, bodySource, htmlSource, delivery, *account, takenOut);
    FillRecipientFields(*email, request, fields, delivery, profile, activeAddress);
    AddNewEMailContent(*email, request, fields, fromDefault);

    email->SetTodo(StartsUnread(target));
    if (profile.confirmDelivery)
        email->SetFlag(CEMailData::EF_DELIVERY_CONFIRMATION, true);
    if ((request.options & NEM_STRIP_DATA) && theAppSettings.whereToIncludeEmbeddedData == 2 &&
        !(request.options & NEM_COPY_DATA))
        RemoveDataItems(*email);

    CEMailData* placed = email.get();
    if (!PlaceNewEMail(*target, placed, request.options))
        return false;
    email.release();
    if (request.source)
        request.source->OnActivate();
    CreateUndoRecord(placed, nullptr, -1, kUndoNewEMail, false, nullptr);
    if (made)
        *made = placed;
    if (request.sendNow) {
        if (CElementData::CurrentElement)
            CElementData::CurrentElement->ExitEditMode();
        if (placed->ConfirmSend(false) && placed->Send(false))
            placed->UnpinIfPinned();
        return true;
    }
    placed->EnterEditMode();
    return true;
}

namespace {

// The topic a new e-mail goes to, form-family items left upwards.
CCollectionData* NewEMailTarget()
{
    if (!CElementData::CurrentElement)
        return nullptr;
    CCollectionData* target = GetInsertionTarget();
    while (target && IsFormFamily(target) && target->GetParent())
        target = target->GetParent();
    return target;
}

} // namespace

bool CanCreateNewEMail(CElementData* contextItem)
{
    if (!g_pDefaultMailAccount())
        return false;
    CElementData* target = contextItem && contextItem->AsCollection() ? contextItem : NewEMailTarget();
    if (!target || target->IsReadOnlyQuick() || IsFormFamily(target))
        return false;
    switch (target->GetTypeCode()) {
    case ET_CALENDAR:
    case ET_CALENDAR_TOPIC:
    case ET_RECYCLE_BIN:
    case ET_FOLDER_LINK: return false;
    default: return true;
    }
}

bool OnNewEMail(int command, const std::string* htmlBody)
{
    LogUserAction("Create new e-mail");
    CCollectionData* target = NewEMailTarget();
    if (!target || target->IsReadOnly(true))
        return false;
    CHTMLField html;
    html.SetShowExternalImages(theAppSettings.showExternallyReferencedImages);
    CElementData* source = nullptr;
    if (command == kNewHtmlEMailCommand) {
        if (!htmlBody || htmlBody->empty())
            return true;
        html.SetHtml(*htmlBody);
        source = &html;
    } else if (theAppSettings.defaultEMailFormat == 1) {
        CElementData* model = CElementData::DefaultTemplates[DEFTPL_EMAIL];
        CEMailData* email = model ? model->AsEMail() : nullptr;
        if (!email || !HtmlMessageOf(*email))
            source = &html;
    }
    CreateEMailMessage({std::string(), std::string(), std::string(), std::string(), source, kNewEMailCommandOptions,
                        nullptr, false});
    return true;
}
