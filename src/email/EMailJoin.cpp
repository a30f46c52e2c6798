#include "email/EMailJoin.h"

#include <string>

#include "app/App.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/MailRules.h"
#include "email/Replies.h"
#include "forms/HtmlField.h"
#include "platform/AsciiText.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"

namespace {

constexpr const char* kBold = "\x01" "F---B:-" "\x02";
constexpr const char* kPlain = "\x01" "F---:-" "\x02";

std::string PlainFieldText(CEMailData& email, const char* caption)
{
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
    if (auto* html = dynamic_cast<CHTMLField*>(field)) {
        CDocData converted;
        html->CopyTextToDocument(converted, 0, 0);
        return converted.GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
    }
    CDocData* document = field->AsDocument();
    return document ? document->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1) : std::string();
}

bool IsUnread(CEMailData& email) { return (email.GetAttributes() & Attr::Todo) != 0; }

class CEMailJoinFiling final : public IFilingMailOperations
{
public:
    bool JoinWithSameMessage(CEMailData& email, CCollectionData& topic) override
    {
        return JoinIntoPreviousEMail(email, topic);
    }
};

} // namespace

bool JoinIntoPreviousEMail(CEMailData& email, CCollectionData& delivery)
{
    const char* const kRecipients[] = {"To", "Cc", "Bcc"};
    CEMailData* previous = nullptr;
    for (int i = delivery.GetChildCount(2) - 1; i >= 0 && !previous; --i)
        if (CElementData* child = delivery.GetChild(i, 2); child && child != &email)
            previous = child->AsEMail();
    if (!previous || previous->HasHtmlBody() || !IsUnread(*previous))
        return false;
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
    CopyDataTopic(*previous, &email, false);
    previous->SetTodo(true);
    if (CApp* app = GetApp())
        app->AddReceivedEMail(previous);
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
        if (!child || IsEMailHeaderField(child))
            continue;
        CElementData* item = copy ? child->Clone() : child;
        if (!item)
            continue;
        if (!copy)
            source->RemoveChildWithClones(child, false);
        if (email.AppendChildWithClones(item) < 0) {
            delete item;
            continue;
        }
        ++appended;
    }
    if (appended != count)
        WriteLogText(("CEMailData::CopyDataTopic added " + std::to_string(appended) + " of " + std::to_string(count)).c_str());
}

void InstallEMailJoin()
{
    static CEMailJoinFiling filing;
    MailRulesHost().filing.Install(&filing);
}
