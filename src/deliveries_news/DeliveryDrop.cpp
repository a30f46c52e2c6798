/*
 * Decides what becomes of an item dropped or pasted onto a delivery: sent by e-mail, added to a
 * mailing list, or just placed. A delivery asks the user first and hands the item to the sending
 * host; if the user declines or no e-mail comes back, the collection's normal handling stands. A
 * drop is sent before it is placed, while a paste is placed first and taken away again once it was
 * mailed. A group never sends: it offers to add a dragged delivery to its recipients and leaves
 * the placing to the collection.
 */
#include "deliveries_news/DeliveryDrop.h"

#include "topics/Undo.h"

#include "app/AppSettings.h"
#include "deliveries_news/Delivery.h"
#include "email/Recipients.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/Threads.h"
#include "platform/DataSource.h"

namespace {

bool SendsDroppedItems() { return theAppSettings.sendDroppedIntoDelivery != 0; }

bool IsCopyOrMove(int effect) { return effect == DropEffect::Copy || effect == DropEffect::Move; }

// True for the topic itself too, so an item that is already in a delivery, or is the delivery,
// raises no question about sending.
bool LiesInside(CElementData* item, CElementData* topic) { return item == topic || item->IsBelow(topic); }

} // namespace

CDeliverySendingHost& DeliverySendingHost()
{
    // Made at the first call and shared by all callers, so an answer plugged into the slot serves
    // every delivery.
    static CDeliverySendingHost host;
    return host;
}

bool IsDropOntoItself(CElementData* target, int dropCode)
{
    if (dropCode < 0 || DropCode::Has(dropCode, DropCode::IntoBottom))
        return true;
    CCollectionData* topic = target ? target->AsCollection() : nullptr;
    // Code 0 means the topic itself only while it is expanded; for a collapsed one it counts as a
    // place beside it.
    return dropCode == 0 && topic && topic->IsExpandedInCurrentMode();
}

std::string SendDroppedQuestion(CDeliveryData& delivery, CElementData& dropped)
{
    return "Send '" + dropped.GetDisplayCaptionDefault() + "' to " + delivery.GetFullName() + " by e-mail?";
}

std::string IncludeQuestion(CDeliveryData& group, CDeliveryData& delivery)
{
    return "Include " + delivery.GetFullName() + "\nto mailing list of " + group.GetFullName() + "?";
}

// ---- The delivery -----------------------------------------------------------------------------------

CElementData* CDeliveryData::AcceptDrop(CElementData* dropped, int dropCode, int effect)
{
    // The question comes last in the chain, so the user is asked only when all other conditions
    // hold, and dropped is known not to be null by then.
    if (dropped && SendsDroppedItems() && IsCopyOrMove(effect) && !LiesInside(dropped, this) &&
        IsDropOntoItself(this, dropCode) && AskYesNo(SendDroppedQuestion(*this, *dropped), Msg::IdiQuestion, true)) {
        bool made = false;
        CElementData* email = DeliverySendingHost().sending.Get().SendElement(*this, *dropped, made);
        if (made && email) {
            // The dropped element went into the e-mail: its removal is no move to record.
            SetPendingUndoCode(0);
            // Only a move takes the original away; a copy leaves it where it was.
            if (effect == DropEffect::Move)
                if (CCollectionData* from = dropped->GetParent())
                    from->RemoveChildWithClones(dropped, true);
            // The drag source must not move the dragged item once more.
            DropHandledHere = true;
            return email;
        }
        TraceOut("Delivery drop: nothing was sent, the item is placed as dropped\n");
    }
    return CCollectionData::AcceptDrop(dropped, dropCode, effect);
}

CElementData* CDeliveryData::FindPasteTarget(const COleDataSource& data, int dropCode, UINT format, int mode)
{
    // A delivery without a parent has no place beside it, so every paste there counts as onto
    // itself.
    const bool onItself = IsDropOntoItself(this, dropCode) || !GetParent();
    if (!SendsDroppedItems() || data.IsEmpty() || !onItself)
        return CCollectionData::FindPasteTarget(data, dropCode, format, mode);
    if (data.HasFormat(CF_HDROP)) {
        if (!AskYesNo("Send via e-mail?", Msg::IdiQuestion))
            return CCollectionData::FindPasteTarget(data, dropCode, format, mode);
        // Files go into a new message only; without a message nothing is made of them.
        TraceOut("Delivery paste: no message could be made for the files\n");
        return nullptr;
    }
    // The pasted element must exist before the question can name it. Answering no, or a failed
    // send, leaves it where it was pasted.
    CElementData* made = CCollectionData::FindPasteTarget(data, dropCode, format, mode);
    if (!made || LiesInside(made, this))
        return made;
    if (!AskYesNo(SendDroppedQuestion(*this, *made), Msg::IdiQuestion, true))
        return made;
    bool mailed = false;
    CElementData* email = DeliverySendingHost().sending.Get().SendElement(*this, *made, mailed);
    if (!mailed || !email)
        return made;
    // The e-mail now stands for the pasted element, which would otherwise remain as a second copy.
    if (CCollectionData* from = made->GetParent())
        from->RemoveChildWithClones(made, true);
    return email;
}

// ---- The group delivery ----------------------------------------------------------------------------------

CElementData* CGroupDeliveryData::AcceptDrop(CElementData* dropped, int dropCode, int effect)
{
    CDeliveryData* delivery = dropped ? dropped->AsDelivery() : nullptr;
    // Only a plain delivery that is being dragged right now is offered for the list, not a group
    // and not an element from elsewhere.
    if (delivery && !delivery->IsGroup() && dropped == DraggedElement && IsCopyOrMove(effect) &&
        !LiesInside(dropped, this) && IsDropOntoItself(this, dropCode) &&
        AskYesNo(IncludeQuestion(*this, *delivery), Msg::IdiQuestion)) {
        m_recipients += "; " + BuildRecipientReference(delivery->GetFullName(), "", delivery->GetDefaultAddress(), nullptr);
        SetChanged(true, true);
    }
    // Goes straight to the collection, past the delivery's version, so a group never asks to send
    // the item. It runs whether or not the delivery was included.
    return CCollectionData::AcceptDrop(dropped, dropCode, effect);
}

CElementData* CGroupDeliveryData::FindPasteTarget(const COleDataSource& data, int dropCode, UINT format, int mode)
{
    return CCollectionData::FindPasteTarget(data, dropCode, format, mode);
}
