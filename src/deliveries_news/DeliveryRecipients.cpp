/*
 * Tells the e-mail items which recipients an item stands for, whether a name is that of a group,
 * and which full name belongs to an address. One object without state of its own gives the
 * answers, reached through the host's slot once InstallDeliveryRecipients has run. Group names are
 * looked up by walking the mail rules.
 */
#include "deliveries_news/DeliveryRecipients.h"

#include "deliveries_news/Delivery.h"
#include "deliveries_news/MailSorting.h"
#include "email/MailRules.h"
#include "email/Recipients.h"
#include "platform/AsciiText.h"

namespace {

std::string Trimmed(std::string text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    // For "  Ann " first is 2 and the last kept position 4, so 4 - 2 + 1 = 3 characters remain.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

class CDeliveryRecipients final : public IDeliveryRecipients
{
public:
    bool GetDeliveryRecipients(CElementData& item, std::string& header) override
    {
        CDeliveryData* delivery = item.AsDelivery();
        if (!delivery)
            return false;
        // A group is a delivery too, so it must be tested first; otherwise it would answer with
        // its own name and a single address.
        if (auto* group = dynamic_cast<CGroupDeliveryData*>(delivery)) {
            header = FormatRecipientList(group->m_recipients);
            return true;
        }
        const std::string name = Trimmed(delivery->GetFullName());
        const std::string address = delivery->GetDefaultAddress();
        header = name.empty() ? address : "\"" + name + "\" <" + address + ">";
        return true;
    }
    bool IsGroupDeliveryName(const std::string& name) override
    {
        bool found = false;
        ForEachMailRule([&](const CMailRule& rule) {
            auto* group = dynamic_cast<CGroupDeliveryData*>(rule.item);
            // Each rule overwrites found, so the walk has to end at the first match, or a later
            // rule would undo it.
            found = group && !IsInEMailOrRecycleBin(group) && EqualsNoCaseAscii(group->GetFullName(), name);
            return !found;
        });
        return found;
    }
    bool FindDeliveryName(const std::string& address, std::string& fullName) override
    {
        CDeliveryData* delivery = FindDeliveryByAddress(address, false);
        if (!delivery)
            return false;
        fullName = delivery->GetFullName();
        return true;
    }
};

} // namespace

void InstallDeliveryRecipients()
{
    static CDeliveryRecipients answers;
    RecipientsHost().deliveries.Install(&answers);
}
