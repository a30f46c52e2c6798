#include "deliveries_news/ui/InsertMailItemCommands.h"

#include <set>
#include <string>

#include <wx/event.h>
#include <wx/utils.h>

#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "commands/GroupAddresses.h"
#include "commands/InsertCommands.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/EMailFilter.h"
#include "elements/ElemTypes.h"
#include "foundation/Messages.h"
#include "mail_protocols/MailAccount.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr int kNewDeliveryCommand = 1198;
constexpr int kNewGroupDeliveryCommand = 1361;
constexpr int kNewEMailFilterCommand = 1199;
constexpr int kGroupDeliveryFromSelectionCommand = 1564;

constexpr int kUndoInsertDelivery = 75;
constexpr int kUndoInsertGroupDelivery = 76;
constexpr int kUndoInsertEMailFilter = 77;

// The default item of the kind, when the user has set one.
template <class T> T* DefaultTemplateOf(int index)
{
    return dynamic_cast<T*>(CElementData::DefaultTemplates[index]);
}

CDeliveryData* NewDeliveryElement()
{
    auto* delivery = new CDeliveryData(nullptr, nullptr, true);
    if (CDeliveryData* model = DefaultTemplateOf<CDeliveryData>(DEFTPL_DELIVERY); model && !model->IsGroup())
        delivery->CopyDeliveryFields(*model);
    delivery->m_flags |= CDeliveryData::FlagCreatedAutomatically;
    return delivery;
}

CGroupDeliveryData* NewGroupDeliveryElement()
{
    auto* group = new CGroupDeliveryData(nullptr);
    if (CGroupDeliveryData* model = DefaultTemplateOf<CGroupDeliveryData>(DEFTPL_GROUP_DELIVERY))
        group->CopyGroupFields(*model);
    return group;
}

CEMailFilterData* NewEMailFilterElement()
{
    auto* filter = new CEMailFilterData;
    if (CEMailFilterData* model = DefaultTemplateOf<CEMailFilterData>(DEFTPL_EMAIL_FILTER))
        filter->CopyFrom(*model);
    return filter;
}

// Mail items need a default account, and a topic that takes them now.
bool CanInsertMailItem()
{
    if (!g_pDefaultMailAccount())
        return false;
    CCollectionData* topic = GetInsertTopic();
    if (!topic || topic->IsReadOnlyQuick() || IsElementLockedElsewhere(topic))
        return false;
    const int type = topic->GetTypeCode();
    if (type == ET_FILE_LINK || type == ET_RECYCLE_BIN || type == ET_FORM || type == ET_DATABASE)
        return false;
    return !topic->AsReport() && !topic->AsCalendar() && type != ET_CALENDAR_TOPIC;
}

// Puts the new item into the topic, recorded for undo, expanded or collapsed (a refused item is
// gone).
void InsertNewItem(CCollectionData* item, CCollectionData* topic, int undo, bool expand)
{
    if (InsertElementHere(item, topic, true) < INSERT_NO_SELECTOR_ROOM)
        return;
    CreateUndoRecord(item, nullptr, -1, undo, false, nullptr);
    item->SetExpanded(expand);
}

// Inserts the item made into the insert topic.
void InsertMailItem(const char* trace, bool traceTypeName, CCollectionData* (*make)(), int undo, bool expand)
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    TraceCommand(trace, traceTypeName ? topic : nullptr);
    InsertNewItem(make(), topic, undo, expand);
}

// A group delivery of the addresses found in the selected items and below them.
void GroupDeliveryFromSelection()
{
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return;
    wxBusyCursor wait;
    std::set<std::string> addresses;
    if (!CollectGroupDeliveryAddresses(addresses))
        return;
    if (addresses.empty()) {
        SafeMessageBox("No e-mail addresses were found in the selected item(s).", Msg::Ok | Msg::IconInformation);
        return;
    }
    CGroupDeliveryData* group = NewGroupDeliveryElement();
    group->AddAddressSet(addresses, false);
    InsertNewItem(group, topic, kUndoInsertDelivery, true);
}

// The current item resolved through its parent has a parent that takes a group delivery.
bool CanMakeGroupDeliveryFromSelection()
{
    CElementData* current = GetCurrentTarget();
    CElementData* parent = current ? current->GetParentElement() : nullptr;
    return parent && parent->CanDo(8, nullptr, 31);
}

} // namespace

void InstallInsertMailItemCommands(CMainFrame& frame)
{
    auto update = [](wxUpdateUIEvent& event) { event.Enable(CanInsertMailItem()); };
    frame.SetCommandHandler(
        kNewDeliveryCommand,
        [] { InsertMailItem("Create new delivery", false, []() -> CCollectionData* { return NewDeliveryElement(); },
                            kUndoInsertDelivery, true); },
        update);
    frame.SetCommandHandler(
        kNewGroupDeliveryCommand,
        [] {
            InsertMailItem("Create Group Delivery inside ", true,
                           []() -> CCollectionData* { return NewGroupDeliveryElement(); }, kUndoInsertGroupDelivery,
                           true);
        },
        update);
    frame.SetCommandHandler(
        kNewEMailFilterCommand,
        [] {
            InsertMailItem("Insert Email Filter inside ", true,
                           []() -> CCollectionData* { return NewEMailFilterElement(); }, kUndoInsertEMailFilter, false);
        },
        update);
    frame.SetCommandHandler(kGroupDeliveryFromSelectionCommand, [] { GroupDeliveryFromSelection(); },
                            [](wxUpdateUIEvent& event) { event.Enable(CanMakeGroupDeliveryFromSelection()); });
}
