/*
 * Brings two e-mails into one. JoinIntoPreviousEMail appends a received message to the last unread
 * e-mail of a delivery when the recipients match; it is reached through the filing object that
 * InstallEMailJoin puts into the mail rules' slot. MergeFrom first takes over the other e-mail's
 * children and then folds the doubled fields together. CopyDataTopic carries the items that are
 * not header fields from one collection into an e-mail.
 */
#include "email/EMailJoin.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "app/App.h"
#include "document/DocData.h"
#include "email/EMailBodyParts.h"
#include "email/EMailData.h"
#include "email/MailRules.h"
#include "email/ReceivedMessage.h"
#include "email/Recipients.h"
#include "email/Replies.h"
#include "forms/FieldData.h"
#include "forms/HtmlField.h"
#include "platform/AsciiText.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"

namespace {

// The literal is split because F is a hex digit: written as one, "\x01F" would be read as a single
// escape.
constexpr const char* kBold = "\x01" "F---B:-" "\x02";
constexpr const char* kPlain = "\x01" "F---:-" "\x02";

std::string PlainFieldText(CEMailData& email, const char* caption)
{
    // A missing field and one without a document both give an empty text.
    CElementData* field = FindEMailField(email, caption);
    CDocData* document = field ? field->AsDocument() : nullptr;
    return document ? document->GetText(TF_WHOLE | TF_DISPLAY, -1) : std::string();
}

// The body as document text; an HTML body converted.
std::string BodyText(CEMailData& email)
{
    CElementData* field = FindEMailField(email, "Message");
    if (!field)
        return {};
    // HTML is tested first and converted through a temporary document, so callers get document
    // text either way.
    if (auto* html = dynamic_cast<CHTMLField*>(field)) {
        CDocData converted;
        html->CopyTextToDocument(converted, 0, 0);
        return converted.GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
    }
    CDocData* document = field->AsDocument();
    return document ? document->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1) : std::string();
}

// The text without embedded object markers (0x01 "A" to the next 0x02).
std::string WithoutObjectMarkers(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Other commands stay in the text. A marker without its 0x02 drops the rest; "a", a marker
        // and "b" give "ab".
        if (text[i] == '\x01' && i + 1 < text.size() && text[i + 1] == 'A') {
            const size_t end = text.find('\x02', i);
            if (end == std::string::npos)
                break;
            i = end;
            continue;
        }
        out += text[i];
    }
    return out;
}

bool IsCaption(CElementData* item, const char* caption) { return CompareNoCaseAscii(item->GetCaption(), caption) == 0; }

std::string JoinedRecipients(const std::string& a, const std::string& b)
{
    // An empty side adds no stray ";" to the list.
    return FormatRecipientList(a.empty() ? b : b.empty() ? a : a + ";" + b);
}

bool IsUnread(CEMailData& email) { return (email.GetAttributes() & Attr::Todo) != 0; }

class CEMailJoinFiling final : public IFilingMailOperations
{
public:
    bool JoinWithSameMessage(CEMailData& email, CCollectionData& topic) override
    {
        return JoinIntoPreviousEMail(email, topic);
    }
    // The "::" reaches the free function; without it the member would call itself.
    void ConvertHtmlBodyToAttachment(CEMailData& email) override { ::ConvertHtmlBodyToAttachment(email); }
};

} // namespace

bool JoinIntoPreviousEMail(CEMailData& email, CCollectionData& delivery)
{
    const char* const kRecipients[] = {"To", "Cc", "Bcc"};
    CEMailData* previous = nullptr;
    // Searches from the end and passes over children that are no e-mails, so the last e-mail other
    // than the new one is found.
    for (int i = delivery.GetChildCount(2) - 1; i >= 0 && !previous; --i)
        if (CElementData* child = delivery.GetChild(i, 2); child && child != &email)
            previous = child->AsEMail();
    // An e-mail already read or with an HTML body is left alone. Nothing has changed at this
    // point, so the caller can still file the new one by itself.
    if (!previous || previous->HasHtmlBody() || !IsUnread(*previous))
        return false;
    // All three lists must match without regard to ASCII case; a list empty or missing on both
    // sides counts as equal.
    for (const char* caption : kRecipients)
        if (CompareNoCaseAscii(PlainFieldText(email, caption), PlainFieldText(*previous, caption)) != 0)
            return false;

    CElementData* message = FindEMailField(*previous, "Message");
    CDocData* document = message ? message->AsDocument() : nullptr;
    const std::string body = BodyText(email);
    if (document && FindEMailField(email, "Message")) {
        const std::string from = PlainFieldText(email, "From");
        const std::string subject = PlainFieldText(email, "Subject");
        const std::string time = PlainFieldText(email, "Time");
        // Begins with the plain command so that formatting at the end of the old text does not run
        // into the rule and the new header lines.
        std::string added = std::string("\r\r") + kPlain + "\r\r" + std::string(39, '_') + "\r";
        if (!from.empty())
            added += std::string(kBold) + "From:" + kPlain + "\t" + from;
        if (!subject.empty())
            added += std::string("\r") + kBold + "Subject:" + kPlain + "\t" + subject;
        if (!time.empty())
            added += std::string("\r") + kBold + "Time:" + kPlain + "\t" + time;
        added += "\r\r" + body;
        document->AppendText(added);
        document->CompactCommands();
        message->SetModified(true);
    }
    // False moves the items out of the new e-mail instead of cloning them.
    CopyDataTopic(*previous, &email, false);
    previous->SetTodo(true);
    if (CApp* app = GetApp())
        app->AddReceivedEMail(previous);
    return true;
}

bool CEMailData::MergeFrom(CElementData* other)
{
    // Both e-mails get their message field made ready before the children are merged. An other
    // that is no e-mail goes to the form's merge.
    MakeMessageField(*this, false);
    CEMailData* otherMail = other ? other->AsEMail() : nullptr;
    if (!otherMail)
        return CFormData::MergeFrom(other);
    MakeMessageField(*otherMail, false);
    // Read before the merge, since other is not touched after it.
    const bool todo = (otherMail->GetAttributes() & Attr::Todo) != 0;
    if (!CCollectionData::MergeFrom(other))
        return false;
    if (todo)
        SetTodo(true);

    // From the last child, so that this e-mail's own fields are met before the other's.
    CElementData* keptMessage = nullptr;
    CElementData* keptSubject = nullptr;
    CElementData* keptFromList = nullptr;
    // The order matters: index 4 is From, which the code below addresses by number.
    const char* const kRecipients[] = {"Reply To", "Bcc", "Cc", "To", "From"};
    CElementData* keptRecipients[std::size(kRecipients)] = {};
    for (int i = GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = GetChildAt(i);
        if (!child)
            continue;
        if (child->GetTypeCode() == ET_LIST_FIELD && IsCaption(child, "From")) {
            const std::string text = child->GetText();
            if (!keptFromList) {
                keptFromList = child;
            } else if (text.empty() || text == keptFromList->GetText()) {
                RemoveChildWithClones(child, true);
            } else if (keptFromList->GetText().empty()) {
                RemoveChildWithClones(keptFromList, true);
                keptFromList = child;
            } else {
                auto* joined = new CStringField;
                joined->SetCaption("From");
                joined->SetText(keptFromList->GetText() + ";" + text, false);
                // The place is read before the removals and then held to the smaller child count.
                // It lies behind the children still to be visited, so the loop does not meet the
                // new field.
                const int at = IndexOfChild(keptFromList);
                RemoveChildWithClones(keptFromList, true);
                RemoveChildWithClones(child, true);
                keptFromList = nullptr;
                if (InsertChildWithClones(at < 0 ? 0 : std::min(at, GetChildCount()), joined) < 0)
                    delete joined;
                else if (!keptRecipients[4])
                    keptRecipients[4] = joined;
            }
            continue;
        }
        if (child->GetTypeCode() != ET_TEXT_FIELD || !child->AsDocument())
            continue;
        CDocData* document = child->AsDocument();
        // Time fields go from both sides, this e-mail's own included.
        if (IsCaption(child, "Time") || IsCaption(child, "Sent")) {
            RemoveChildWithClones(child, true);
        } else if (IsCaption(child, "Message")) {
            if (!keptMessage) {
                keptMessage = child;
                continue;
            }
            // The other body follows the kept one, starting in plain format and without its
            // embedded object markers.
            CDocData* kept = keptMessage->AsDocument();
            kept->AppendText(std::string(kPlain) + "\r\r" +
                             WithoutObjectMarkers(document->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1)) + "\r");
            kept->CompactCommands();
            RemoveChildWithClones(child, true);
        } else if (IsCaption(child, "Subject")) {
            if (!keptSubject) {
                keptSubject = child;
                continue;
            }
            // Subjects "Plan" and "Budget" become "Plan+Budget".
            keptSubject->AsDocument()->AppendText("+" + document->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1));
            RemoveChildWithClones(child, true);
        } else {
            for (size_t k = 0; k < std::size(kRecipients); ++k) {
                if (!IsCaption(child, kRecipients[k]))
                    continue;
                // The first field met for a caption is kept; later ones add their entries to it
                // and are removed.
                if (!keptRecipients[k]) {
                    keptRecipients[k] = child;
                } else {
                    const std::string joined =
                        JoinedRecipients(GetFieldText(keptRecipients[k]), GetFieldText(child));
                    keptRecipients[k]->AsDocument()->SetText(joined, false);
                    RemoveChildWithClones(child, true);
                }
                break;
            }
        }
    }
    // A sender may be present both as text and as a list. With both filled the list's text joins
    // the field and the list goes; otherwise both stay.
    if (CElementData* fromText = keptRecipients[4]; fromText && keptFromList) {
        const std::string text = GetFieldText(fromText), list = keptFromList->GetText();
        if (!text.empty() && !list.empty()) {
            fromText->AsDocument()->SetText(text + ";" + list, false);
            RemoveChildWithClones(keptFromList, true);
        }
    }
    SetModified(true);
    return true;
}

void CopyDataTopic(CEMailData& email, CElementData* dataTopic, bool copy)
{
    WriteLogText("CopyDataTopic\n");
    CCollectionData* source = dataTopic ? dataTopic->AsCollection() : nullptr;
    if (!source)
        return;
    const int count = source->GetChildCount(4);
    int appended = 0;
    // From the last child, each appended at the end: the items arrive in reverse order.
    for (int i = count - 1; i >= 0; --i) {
        CElementData* child = source->GetChild(i, 4);
        // Header fields stay in the source.
        if (!child || IsEMailHeaderField(child))
            continue;
        CElementData* item = copy ? child->Clone() : child;
        if (!item)
            continue;
        // A moved item leaves the source before it is appended. The false must keep the object
        // alive, as it is used next.
        if (!copy)
            source->RemoveChildWithClones(child, false);
        if (email.AppendChildWithClones(item) < 0) {
            delete item;
            continue;
        }
        ++appended;
    }
    // The count includes the header fields skipped above, so 5 children with 3 headers log "added
    // 2 of 5" although nothing failed.
    if (appended != count)
        WriteLogText(("CEMailData::CopyDataTopic added " + std::to_string(appended) + " of " + std::to_string(count)).c_str());
}

void InstallEMailJoin()
{
    // Static, as the slot is given its address.
    static CEMailJoinFiling filing;
    MailRulesHost().filing.Install(&filing);
}
