/*
 * Offers correspondents as check items in the menu of an e-mail's recipient fields and adds or
 * removes the one picked. Build reads the field and the mail rules into m_correspondents and
 * m_addresses; the menu methods work from these, so SetField and Build must come first. Each menu
 * request makes a new CStringFieldRCM and builds it again, so a command number means the same
 * correspondent only while rules and field stay unchanged in between.
 */
#include "deliveries_news/StringFieldRCM.h"

#include "deliveries_news/Delivery.h"
#include "document/DocData.h"
#include "elements/ContextMenu.h"
#include "email/EMailData.h"
#include "email/MailRules.h"
#include "email/Recipients.h"
#include "forms/FormsHost.h"
#include "views/ViewsHost.h"
#include "foundation/AppUtil.h"
#include "platform/AsciiText.h"

namespace {

std::string Trimmed(const std::string& text)
{
    const size_t start = text.find_first_not_of(' ');
    // Only spaces are trimmed. A text of nothing else has to end here, as substr throws for a
    // start of npos.
    if (start == std::string::npos)
        return std::string();
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// The address of an entry: a recipient link's address, else the entry's text.
std::string AddressOfEntry(const std::string& entry)
{
    // Only the first part counts when an entry splits into several.
    const std::vector<CRecipientEntryText> parts = SplitRecipientEntries(entry);
    return parts.empty() ? entry : parts.front().address;
}

CDeliveryData* CorrespondentOf(const std::string& address)
{
    if (address.empty())
        return nullptr;
    CCollectionData* found = MailRulesHost().rules.Get().FindDeliveryByAddress(address);
    CDeliveryData* delivery = found ? found->AsDelivery() : nullptr;
    // Groups are treated like an unknown address.
    return delivery && !delivery->IsGroup() ? delivery : nullptr;
}

} // namespace

void CStringFieldRCM::SetField(CElementData* field)
{
    // A null field is reported but stored all the same; Build then lists the address book alone,
    // and OnRecipient does nothing.
    if (!field)
        ReportAssertFailure(__FILE__, __LINE__);
    m_field = field;
}

void CStringFieldRCM::Build()
{
    m_correspondents.clear();
    m_addresses.clear();
    // Address book correspondents come first, in rule order; -1 means not in the field. The limit
    // keeps their command numbers inside the range IsRecipientCommand accepts.
    for (const CMailRule& rule : GetMailRules()) {
        CDeliveryData* delivery = rule.item ? rule.item->AsDelivery() : nullptr;
        if (delivery && !delivery->IsGroup() && !IsInEMailOrRecycleBin(delivery) &&
            (delivery->m_flags & CDeliveryData::FlagAddressBook) && m_correspondents.size() < kMaxRecipientEntries)
            m_correspondents.emplace_back(delivery, -1);
    }
    if (!m_field)
        return;
    const std::string text = GetFieldText(m_field);
    size_t position = 0;
    std::string entry;
    while (NextRecipientToken(text, position, ";,", entry)) {
        entry = Trimmed(entry);
        if (entry.empty())
            continue;
        // Entries without a correspondent are kept too, so that OnRecipient can write them back as
        // they were.
        m_addresses.push_back(entry);
        CDeliveryData* owner = CorrespondentOf(AddressOfEntry(entry));
        if (!owner)
            continue;
        const int index = int(m_addresses.size()) - 1;
        bool listed = false;
        // A correspondent named twice keeps the later index: in "a; b; a" it is 2 for a.
        for (auto& [delivery, at] : m_correspondents)
            if (delivery == owner) {
                at = index;
                listed = true;
            }
        // Someone named in the field is listed even when not in the address book.
        if (!listed && m_correspondents.size() < kMaxRecipientEntries)
            m_correspondents.emplace_back(owner, index);
    }
}

CKorvaneMenu* CStringFieldRCM::AppendMenuItems(CKorvaneMenu* menu)
{
    // Without a menu a new one is made, and the caller has to take it over from the result.
    if (!menu)
        menu = new CKorvaneMenu;
    for (size_t n = 0; n < m_correspondents.size(); ++n) {
        CDeliveryData* delivery = m_correspondents[n].first;
        std::string label = delivery->GetCaption();
        if (const std::string address = delivery->GetDefaultAddress(); !address.empty())
            label += "<" + address + ">";
        // The command number is the position in m_correspondents, which OnUpdateRecipient and
        // OnRecipient subtract back.
        menu->AppendCheckItem(label, ID_RECIPIENT_FIRST + int(n), m_correspondents[n].second >= 0);
    }
    return menu;
}

bool CStringFieldRCM::OnUpdateRecipient(int command, bool& checked) const
{
    checked = false;
    const int n = command - ID_RECIPIENT_FIRST;
    if (n < 0 || n >= int(m_correspondents.size()))
        return false;
    checked = m_correspondents[size_t(n)].second >= 0;
    return true;
}

void CStringFieldRCM::OnRecipient(int command)
{
    const int n = command - ID_RECIPIENT_FIRST;
    if (!m_field || n < 0 || n >= int(m_correspondents.size()))
        return;
    // Runs parallel to m_addresses: the correspondent of each entry, or null where there is none.
    // Both vectors must grow and shrink at the same place.
    std::vector<CDeliveryData*> owners(m_addresses.size(), nullptr);
    for (const auto& [delivery, index] : m_correspondents)
        if (index >= 0 && size_t(index) < owners.size())
            owners[size_t(index)] = delivery;
    auto& [toggled, index] = m_correspondents[size_t(n)];
    if (index < 0) {
        m_addresses.push_back(toggled->GetDefaultAddress());
        owners.push_back(toggled);
    } else {
        m_addresses.erase(m_addresses.begin() + index);
        owners.erase(owners.begin() + index);
    }
    std::string text;
    for (size_t i = 0; i < m_addresses.size(); ++i) {
        if (!text.empty())
            text += "; ";
        // Entries with a correspondent are written anew from caption and default address; the
        // others keep their text.
        text += owners[i] ? BuildRecipientReference(owners[i]->GetCaption(), std::string(), owners[i]->GetDefaultAddress(),
                                                    nullptr)
                          : m_addresses[i];
    }
    if (CDocData* document = m_field->AsDocument())
        document->SetText(text, false);
    // The indexes follow the new list.
    for (auto& [delivery, at] : m_correspondents) {
        // Cleared first, since a removal shifts what follows: without entry 0, indexes 1 and 2
        // become 0 and 1, and the removed one stays at -1.
        at = -1;
        for (size_t i = 0; i < owners.size(); ++i)
            if (owners[i] == delivery)
                at = int(i);
    }
}

// The captions are compared in lower case, and the field must sit directly in an e-mail that was
// not received.
bool TakesRecipientMenu(CElementData* field)
{
    if (!field || !IsEMailHeaderField(field))
        return false;
    CElementData* parent = field->GetParentElement();
    CEMailData* email = parent ? parent->AsEMail() : nullptr;
    if (!email || email->IsReceived())
        return false;
    const std::string caption = LowerAscii(field->GetCaption());
    return caption == "to" || caption == "cc" || caption == "bcc";
}

namespace {

// The selection is exactly one in-text command (a link being edited keeps its own menu).
bool SelectsOneCommand(CDocData& document)
{
    if (!document.HasSelection())
        return false;
    const std::string& text = document.GetTextRef();
    const size_t from = size_t(document.GetSelectionStart()), to = size_t(document.GetSelectionEnd());
    // Two characters are the least that can hold both the opening and the closing mark.
    if (to > text.size() || to - from < 2 || text[from] != '\x01' || text[to - 1] != '\x02')
        return false;
    // The first closing mark must be the last selected character, so two commands in a row do not
    // count as one.
    return text.find('\x02', from) == to - 1;
}

bool IsRecipientCommand(int command)
{
    return command >= ID_RECIPIENT_FIRST && command < ID_RECIPIENT_FIRST + kMaxRecipientEntries;
}

// Keeps no state between calls, so one object can serve every field.
class CRecipientMenuAnswers final : public IFieldMenuEntries, public IFieldMenuCommands
{
public:
    void AppendFieldEntries(CElementData& field, CKorvaneMenu& menu) override
    {
        CDocData* document = field.AsDocument();
        if (!document || !TakesRecipientMenu(&field) || SelectsOneCommand(*document))
            return;
        CStringFieldRCM rcm;
        rcm.SetField(&field);
        rcm.Build();
        rcm.AppendMenuItems(&menu);
    }
    bool UpdateFieldCommand(CDocData& doc, int command, bool& enabled, bool& checked) override
    {
        if (!IsRecipientCommand(command) || !TakesRecipientMenu(&doc))
            return false;
        CStringFieldRCM rcm;
        rcm.SetField(&doc);
        rcm.Build();
        enabled = rcm.OnUpdateRecipient(command, checked);
        // True tells that the command belongs here, even when enabled came out false because no
        // correspondent has that number.
        return true;
    }
    bool RunFieldCommand(CDocData& doc, int command) override
    {
        if (!IsRecipientCommand(command) || !TakesRecipientMenu(&doc))
            return false;
        LogUserAction("Recipient from the menu");
        CStringFieldRCM rcm;
        rcm.SetField(&doc);
        // OnRecipient needs the lists of the field's present text, so they are built right before
        // it.
        rcm.Build();
        rcm.OnRecipient(command);
        return true;
    }
};

} // namespace

void InstallRecipientMenu()
{
    // Static because the hosts are given its address, which has to stay valid after this function
    // returns.
    static CRecipientMenuAnswers answers;
    FormsHost().fieldMenu.Install(&answers);
    ViewsHost().fieldMenu.Install(&answers);
}
