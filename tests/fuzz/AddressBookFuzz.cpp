// Random bytes as the recipient texts the address book takes (typed, or read from a received
// message's headers): resolved with and without questions, searched for group references and
// run through the recipient chooser's lists and OK. Every text written back holds whole in-text
// commands, and the group references found carry no address.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "deliveries_news/AddressBookAnswers.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/Delivery.h"
#include "email/AddressBook.h"
#include "email/EMailInstall.h"
#include "email/MailRules.h"
#include "email/RecipientChooser.h"
#include "email/Recipients.h"
#include "forms/FieldData.h"

namespace {

struct CAddressBookFuzz : fuzz::CFuzzProcess
{
    CAddressBookFuzz() : fuzz::CFuzzProcess("kv_addressbook_fuzz")
    {
        RegisterForms();
        InstallEMail();
        InstallDeliveriesNews();
    }
};

// Each 0x01 is closed by a 0x02 before the next one opens.
bool CommandsWhole(const std::string& text)
{
    bool open = false;
    for (char c : text) {
        if (c == '\x01') {
            if (open)
                return false;
            open = true;
        } else if (c == '\x02') {
            open = false;
        }
    }
    return !open;
}

CDeliveryData* AddBookDelivery(CCollectionData* parent, CDeliveryData* delivery)
{
    delivery->m_flags |= CDeliveryData::FlagAddressBook;
    delivery->EnterMailRules();
    parent->AppendChild(delivery);
    return delivery;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CAddressBookFuzz process;
    fuzz::Begin(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto* topic = new CCollectionData;
    topic->SetCaption("Correspondents");
    AddBookDelivery(topic, new CDeliveryData("Anne Smith", "anne@example.org", true));
    AddBookDelivery(topic, new CDeliveryData("Bob", "bob@example.org", true));
    auto* group = new CGroupDeliveryData("Team");
    group->m_recipients = BuildRecipientReference("Anne Smith", "", "anne@example.org", nullptr);
    AddBookDelivery(topic, group);

    for (bool ask : {false, true}) {
        std::string resolved = text;
        (void)ResolveRecipients(resolved, ask);
        fuzz::Check(CommandsWhole(resolved) || !CommandsWhole(text));
    }
    for (const CRecipientReference& reference : GetRecipientReferences(ExtractGroupReferences(text)))
        fuzz::Check(reference.address.empty());

    std::string to = text, cc = text.substr(0, size / 2);
    CAddressBookBase* book = GetAddressBook();
    fuzz::Check(book != nullptr);
    (void)book->ResolveNames(&to, &cc, nullptr, false);
    {
        CRecipientChooser chooser("Choose Recipients ...", &to, &cc, nullptr, ExtractGroupReferences(text));
        chooser.Open();
        std::string typed = text.substr(size / 2);
        chooser.AddRecipients(ListTo, typed, {0, 1, 2});
        fuzz::Check(typed.empty());
        chooser.ClickColumn(int(size % 2));
        chooser.RemoveRecipients(ListCc, {0});
        chooser.ApplyOk();
    } // the typed address's temporary correspondent goes with the chooser
    fuzz::Check(CommandsWhole(to));
    fuzz::Check(CommandsWhole(cc));

    delete topic;
    fuzz::Check(IsMailRuleListEmpty());
    return 0;
}
