// Send on an item that is no e-mail: a new e-mail in the current topic carrying the item.
#include <algorithm>
#include <memory>

#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "email/EMailCommands.h"
#include "email/EMailData.h"
#include "email/NewEMail.h"
#include "email/ReceivedMessage.h"
#include "email/Replies.h"
#include "forms/HtmlField.h"
#include "platform/AsciiText.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace {

// The mail action of the first of the target, its Delivery and its e-mail filter that takes
// mail; -1 when none does.
int MailActionFor(CCollectionData* target)
{
    INewEMailDeliveries& deliveries = NewEMailHost().deliveries.Get();
    CDeliveryProfile profile;
    if (target && deliveries.GetDeliveryProfile(*target, profile))
        return profile.mailAction;
    if (const int action = target ? deliveries.GetFilterMailAction(*target) : -1; action >= 0)
        return action;
    if (CElementData* delivery = FindEnclosingDelivery(target); delivery && GetDeliveryProfile(delivery, profile))
        return profile.mailAction;
    for (CElementData* up = target ? target->GetParent() : nullptr; up; up = up->GetParent())
        if (const int action = deliveries.GetFilterMailAction(*up); action >= 0)
            return action;
    return -1;
}

bool IsCalendarKind(const CElementData* item)
{
    return item->GetTypeCode() == ET_CALENDAR || item->GetTypeCode() == ET_CALENDAR_TOPIC;
}

} // namespace

CEMailData* NewEMailForItem(const std::string& subject, CElementData* delivery)
{
    auto* email = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
    if (!email)
        return nullptr;
    email->CreateStandardFields(false);
    email->FillFromAccounts(nullptr);
    for (int i = email->GetChildCount(4) - 1; i >= 0; --i) {
        CElementData* child = email->GetChild(i, 4);
        if (!child || !child->AsField() || !child->AsDocument())
            continue;
        if (LowerAscii(child->GetCaption()).find("time") != std::string::npos)
            email->RemoveChildAt(i, true);
        else if (EqualsNoCaseAscii(child->GetCaption(), "Subject"))
            child->AsDocument()->SetText(subject, false);
    }
    CDeliveryProfile profile;
    if (delivery && GetDeliveryProfile(delivery, profile)) {
        NewEMailHost().deliveries.Get().FillAddressFields(*delivery, *email);
        email->SetFlag(CEMailData::EF_DELIVERY_CONFIRMATION, profile.confirmDelivery);
    }
    return email;
}

bool CanSendItemAsEMail(CElementData* shown)
{
    CCollectionData* parent = shown ? shown->GetParent() : nullptr;
    return parent && !IsCalendarKind(parent) && shown->GetTypeCode() != ET_COLUMN && !parent->IsReadOnly(false) &&
           !shown->IsInForeignRecycleBin();
}

CEMailData* SendActiveItemAsEMail(CElementData* active)
{
    CElementData* shown = GetShownItem(active);
    if (!shown || !shown->GetParent())
        return nullptr;
    CCollectionData* target = GetInsertionTarget();
    while (target && IsFormFamily(target) && target->GetParent())
        target = target->GetParent();
    if (!target || target->IsReadOnly(true))
        return nullptr;
    target->SetExpanded(true);
    CElementData* delivery = FindEnclosingDelivery(target);
    std::unique_ptr<CEMailData> email(NewEMailForItem(shown->GetCaption(), delivery));
    if (!email)
        return nullptr;

    CElementData* message = FindEMailField(*email, "Message");
    if (shown->GetTypeCode() == ET_HTML_FIELD) {
        if (CHTMLField* body = MakeMessageField(*email, true)) {
            body->CopyImagesFrom(shown);
            body->SetModified(true);
            if (CElementData* rest = email->FindChildByCaption("Attachments", 0, 1, true))
                email->RemoveChildWithClones(rest, true);
        }
    } else if (CDocData* source = shown->AsField() ? nullptr : shown->AsDocument(); source && message &&
                                                                                     message->AsDocument()) {
        message->AsDocument()->AppendDocument(*source);
    } else if (CElementData* copy = shown->Clone()) {
        if (email->AppendChild(copy) < INSERT_NO_SELECTOR_ROOM)
            delete copy;
    }

    if (const int action = MailActionFor(target); action >= 0)
        email->SetTodo(action == 0);
    if (!delivery)
        NewEMailHost().chooser.Get().ChooseRecipients(*email);

    CEMailData* placed = email.get();
    {
        CElementLocker lock(target);
        int answer;
        if (!target->GetCurrentChild(3))
            answer = target->AppendChildWithClones(placed, false);
        else
            answer = target->InsertChildWithClones(std::max(target->GetCurrentChildIndex(2), 0), placed, false, 1, 1);
        if (answer < INSERT_NO_SELECTOR_ROOM)
            return nullptr;
    }
    email.release();
    placed->EnterEditMode();
    return placed;
}
