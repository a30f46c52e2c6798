// An e-mail turned into a topic, for the synchronisation that cannot keep it as it is: an HTML
// body goes through a plain copy so that the e-mail itself stays; a plain one is converted as a
// form is, the topic captioned after the subject.

#include "email/EMailData.h"

#include "email/HeaderVisibility.h"
#include "email/MailText.h"
#include "email/ReceivedMessage.h"
#include "forms/HtmlField.h"
#include "platform/CodePage.h"

CCollectionData* CEMailData::ConvertToTopic()
{
    CCollectionData* parent = GetParent();
    if (!parent || !GetSyncItem())
        return nullptr;
    const int index = parent->IndexOf(this, 1);
    if (index < 0)
        return nullptr;
    if (HasHtmlBody()) {
        auto* copy = static_cast<CEMailData*>(Clone());
        if (!copy)
            return nullptr;
        MakeMessageField(*copy, false);
        if (parent->InsertChildWithClones(index + 1, copy, false) < INSERT_NO_SELECTOR_ROOM) {
            delete copy;
            return nullptr;
        }
        if (!copy->CFormData::ConvertToTopic()) {
            parent->RemoveChildWithClones(copy, true);
            return nullptr;
        }
        CElementData* made = parent->GetChildAt(index + 1);
        return made ? made->AsCollection() : nullptr;
    }
    const bool hasSubject = FindChildByCaption("Subject", 0, 1, true) != nullptr;
    std::string subject = Utf16ToCodePage(DisplayCharacters(GetFieldTextByCaption(this, "Subject", false), false));
    if (!CFormData::ConvertToTopic())
        return nullptr;
    CElementData* made = parent->GetChildAt(index);
    CCollectionData* topic = made ? made->AsCollection() : nullptr;
    if (topic && hasSubject) {
        while (!subject.empty() && (subject.back() == ' ' || subject.back() == '\t' || subject.back() == '\x17' ||
                                    subject.back() == '\r' || subject.back() == '\n'))
            subject.pop_back();
        topic->SetCaption("E-mail: " + subject);
    }
    return topic;
}
