/*
 * Makes e-mails addressed to a delivery and sends elements through them. SendElement builds the
 * e-mail with NewEMailForDelivery, which has FillAddressFields write the recipient, then puts the
 * element in as message text or as a copied child, appends the e-mail to the delivery and sends it
 * from there. The two small classes pass the drop's and the e-mail sending's questions on to the
 * deliveries and groups; InstallDeliverySending must run before those hosts can reach them.
 */
#include "deliveries_news/DeliverySending.h"

#include "deliveries_news/Delivery.h"
#include "deliveries_news/DeliveryDrop.h"
#include "deliveries_news/GroupDeliveryOps.h"
#include "deliveries_news/MailSorting.h"
#include "document/DocData.h"
#include "elements/ElemTypes.h"
#include "email/EMailData.h"
#include "email/EMailSending.h"
#include "email/HeaderVisibility.h"
#include "email/MailRules.h"
#include "forms/FieldData.h"
#include "foundation/AppUtil.h"
#include "platform/AsciiText.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

namespace {

bool IsTextField(CElementData* child) { return child && child->AsField() && child->AsDocument(); }

std::string TextWithoutEnd(CDocData& document)
{
    std::string text = document.GetText(TF_WHOLE | TF_RAW, -1);
    // End markers are taken off so that two texts can be joined: with a marker after each, "A" and
    // "B" become "AB" and no marker is left in the middle.
    while (!text.empty() && text.back() == '\x17')
        text.pop_back();
    return text;
}

// Whether a topic shows a child (a topic without visible children travels as its caption only).
bool HasVisibleChildren(CElementData& element)
{
    // An element that is no collection has no children to show and counts as true, so SendElement
    // copies it whole.
    CCollectionData* topic = element.AsCollection();
    return !topic || topic->GetChildCount(1) > 0;
}

class CDeliverySender final : public IDeliverySending
{
public:
    CElementData* SendElement(CDeliveryData& delivery, CElementData& element, bool& made) override
    {
        return delivery.SendElement(element, made);
    }
};

class CSendingRecipientAnswers final : public ISendingRecipients
{
public:
    CCollectionData* FindDeliveryByAddress(const std::string& address) override
    {
        // The member hides the free function of the same name, so the leading :: is needed to
        // reach it.
        return ::FindDeliveryByAddress(address, true);
    }
    bool ConfirmsOutboundDelivery(CCollectionData& delivery) override
    {
        CDeliveryData* d = delivery.AsDelivery();
        return d && (d->m_flags & CDeliveryData::FlagConfirmDelivery) != 0;
    }
    bool UsesOwnPasswordEncryption(CCollectionData& delivery) override
    {
        CDeliveryData* d = delivery.AsDelivery();
        // The kind alone is not enough: with an empty password the delivery does not count as
        // having its own encryption.
        return d && d->m_encryption.m_kind == CAutoEncryptionSettings::KindPassword && !d->m_encryption.m_password.empty();
    }
    CCollectionData* BuildGroupMemberTopic(const std::string& name) override
    {
        CGroupDeliveryData* found = nullptr;
        ForEachMailRule([&](const CMailRule& rule) {
            auto* group = dynamic_cast<CGroupDeliveryData*>(rule.item);
            // A group without a parent or in the e-mail or recycle bin is passed over, so its name
            // may still match another group further on. With no match the answer is null.
            if (group && group->GetParent() && !IsInEMailOrRecycleBin(group) &&
                EqualsNoCaseAscii(group->GetFullName(), name))
                found = group;
            return found == nullptr;
        });
        return found ? found->BuildRecipientsTopic() : nullptr;
    }
};

} // namespace

CEMailData* NewEMailForDelivery(const std::string& subject, CDeliveryData* delivery)
{
    auto* email = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
    if (!email)
        return nullptr;
    email->CreateStandardFields(false);
    // Runs from the end because removing a child moves the later ones down. A text field goes when
    // its caption holds "time" in any case, so both "Time" and "Sent time" are dropped.
    for (int i = email->GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = email->GetChildAt(i);
        if (!IsTextField(child))
            continue;
        if (LowerAscii(child->GetCaption()).find("time") != std::string::npos)
            email->RemoveChild(child, true);
        else if (EqualsNoCaseAscii(child->GetCaption(), "Subject"))
            child->AsDocument()->SetText(subject, false);
    }
    if (delivery) {
        delivery->FillAddressFields(*email);
        // The flag is written both ways, so a delivery that asks for no confirmation also clears
        // it. Without a delivery the e-mail keeps what it was made with.
        email->SetFlag(CEMailData::EF_DELIVERY_CONFIRMATION, (delivery->m_flags & CDeliveryData::FlagConfirmDelivery) != 0);
    }
    return email;
}

// Old recipients are wiped first: To, Cc and Bcc are emptied and the e-mail's structure topics
// removed, so only this delivery is addressed afterwards. The To field is reused when there is
// one.
void CDeliveryData::FillAddressFields(CEMailData& email)
{
    CElementData* to = nullptr;
    for (int i = email.GetChildCount() - 1; i >= 0; --i) {
        CElementData* child = email.GetChildAt(i);
        if (!child)
            continue;
        const std::string& caption = child->GetCaption();
        if (IsTextField(child)) {
            if (EqualsNoCaseAscii(caption, "To") || EqualsNoCaseAscii(caption, "Cc") || EqualsNoCaseAscii(caption, "Bcc"))
                child->AsDocument()->SetText(std::string(), false);
            if (EqualsNoCaseAscii(caption, "To"))
                to = child;
        } else if (IsEMailStructureTopic(child)) {
            email.RemoveChild(child, true);
        }
    }
    if (!to) {
        auto* field = new CStringField;
        // A result below INSERT_NO_SELECTOR_ROOM means the field was not taken in, so it still
        // belongs to this function and is deleted; the e-mail is then left without a recipient.
        if (field->InsertIntoForm(&email, "To", 70, 2, -2) < INSERT_NO_SELECTOR_ROOM) {
            delete field;
            return;
        }
        to = field;
    }
    // A delivery without a full name shows its address as the name.
    const std::string shown = GetFullName().empty() ? GetDefaultAddress() : GetFullName();
    to->AsDocument()->SetText(FormatRecipientEntry(shown, GetDefaultAddress()), false);
}

CElementData* CDeliveryData::SendElement(CElementData& element, bool& made)
{
    // A drop's pending move belongs to the dropped element, not to the e-mail's own changes.
    struct CPendingMoveKept {
        // The initialiser reads the pending code before the constructor's body sets it to 0, and
        // the destructor puts it back on every return path.
        int code = GetPendingUndoCode();
        CPendingMoveKept() { SetPendingUndoCode(0); }
        ~CPendingMoveKept() { SetPendingUndoCode(code); }
    } keep;
    made = false;
    CEMailData* email = nullptr;
    // A document that is not a form field travels as text behind whatever the message field
    // already holds; everything else is cloned into the e-mail as a child.
    if (CDocData* document = element.AsDocument(); document && !element.AsField()) {
        email = NewEMailForDelivery(element.GetCaption(), this);
        if (email)
            if (CDocData* message = GetMessageField(email) ? GetMessageField(email)->AsDocument() : nullptr)
                message->SetText(TextWithoutEnd(*message) + TextWithoutEnd(*document), false);
    } else {
        email = NewEMailForDelivery(element.GetDisplayCaption(-1, false), this);
        if (email && HasVisibleChildren(element))
            if (CElementData* copy = element.Clone(); copy && email->AppendChild(copy) < INSERT_NO_SELECTOR_ROOM)
                delete copy;
    }
    if (!email)
        return nullptr;
    // From here a null result with made still true means that the e-mail was made but not sent;
    // made false means that there was none to send.
    made = true;
    if (AppendChild(email) < INSERT_NO_SELECTOR_ROOM) {
        delete email;
        made = false;
        return nullptr;
    }
    // The e-mail is now the delivery's child, so a failed sending takes it out through RemoveChild
    // instead of a plain delete.
    if (!email->Send(false)) {
        RemoveChild(email, true);
        return nullptr;
    }
    return email;
}

void InstallDeliverySending()
{
    // The hosts are given the addresses of these objects, so they must outlive this call.
    static CDeliverySender sender;
    static CSendingRecipientAnswers recipients;
    DeliverySendingHost().sending.Install(&sender);
    EMailSendingHost().recipients.Install(&recipients);
}
