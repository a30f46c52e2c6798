// Random bytes as a received message filed among Deliveries and filters (a forwarding one, a
// replying one, one that deletes) with returned-mail sorting on: the e-mail ends in the rule that
// took it, in the InBox or deleted; only a forward leaves a forward header, and a returned-mail
// topic is named by one address on one line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "app/AppSettings.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/EMailFilter.h"
#include "deliveries_news/MailSorting.h"
#include "deliveries_news/UndeliverableSorter.h"
#include "email/EMailData.h"
#include "email/EMailInstall.h"
#include "email/MailRules.h"
#include "email/ReceivedMessage.h"
#include "forms/FieldData.h"
#include "mail_protocols/InternetMessage.h"
#include "topics/ElementFactory.h"

namespace {

// Built once, as the static in LLVMFuzzerTestOneInput, so the forms, the installs and the sorter's
// usage set here stay for all later inputs; rules and elements an input adds have to be gone
// before it returns.
struct CSortingFuzz : fuzz::CFuzzProcess
{
    CSortingFuzz() : fuzz::CFuzzProcess("kv_mailsorting_fuzz")
    {
        RegisterForms();
        InstallEMail();
        InstallDeliveriesNews();
        UndeliverableEMailSorter().SetUsage(1);
    }
};

// The condition doubles as the caption. Each filter gets a forward address and a reply text
// whatever its actions are, so a filter that forwards or replies finds its text filled in.
CEMailFilterData* AddFilter(CCollectionData* parent, const char* condition, uint32_t fields, int action,
                            uint32_t actions, int priority)
{
    auto* filter = new CEMailFilterData;
    filter->SetCaption(condition);
    filter->m_strCondition = condition;
    filter->m_nFields = fields;
    filter->m_nNewMessageAction = action;
    filter->m_nActions = actions;
    filter->m_nPriority = priority;
    filter->m_strForwardTo = "next@example.net";
    filter->m_strReplyText = "away";
    RegisterMailRule(filter);
    parent->AppendChild(filter);
    return filter;
}

// Without a returned-mail list under the InBox there is nothing to check; a topic caption such as
// "a@b\nc" would fail.
void CheckReturnedTopics(CCollectionData* inBox)
{
    CElementData* list = inBox->FindChildByCaption(kUndeliverableTopicCaption, 0, 1, true);
    if (!list) return;
    for (int i = 0; i < list->GetChildCount(); ++i)
        if (CElementData* topic = list->GetChildAt(i)) {
            const std::string& caption = topic->GetCaption();
            fuzz::Check(!caption.empty() && caption.find_first_of("\r\n") == std::string::npos);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CSortingFuzz process;
    fuzz::Begin(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);

    auto* inBox = new CCollectionData;
    inBox->SetCaption("InBox");
    CCollectionData::g_pInBox = inBox;
    // The two lowest bits of the size pick the settings: size 6 gives 6 % 2 = 0 and 3 % 2 = 1, so
    // creating is off and sorting on. Four sizes in a row cover all combinations.
    theAppSettings.createNewDeliveriesInFilter = size % 2;
    theAppSettings.sortIntoFilterDeliveries = (size / 2) % 2;
    auto* delivery = new CDeliveryData("Anne", "anne@example.org", false);
    delivery->EnterMailRules();
    inBox->AppendChild(delivery);
    AddFilter(inBox, "invoice OR (bill AND NOT paid)", CEMailFilterData::FieldSubject, 3, CEMailFilterData::ActionForward, 6);
    AddFilter(inBox, "away", CEMailFilterData::FieldMessage | CEMailFilterData::FieldFrom, 2, CEMailFilterData::ActionReply, 5);
    // An unbalanced condition, so that sorting also meets a filter whose text is no complete
    // expression.
    AddFilter(inBox, "(", CEMailFilterData::FieldTo, 0, 0, 9);

    auto message = std::make_unique<CInternetMessage>(text);
    auto* email = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
    email->CreateStandardFields(true);
    (void)FillEMailFromMessage(*email, *message, {});
    email->SetRawHeader(message->GetHeaderText());
    bool keep = true, deleted = false;
    CCollectionData* taker = SortIncomingEMail(email, nullptr, message.get(), keep, deleted);
    if (!keep) {
        (void)message.release(); // the forward request owns it
    } else {
        fuzz::Check(message->GetHeader(kForwardToHeader).empty());
    }
    // A deleted e-mail still names its taker but hangs under no parent, so it is freed here; in
    // the other two cases it ends in the tree and goes with the InBox.
    if (deleted) {
        fuzz::Check(taker != nullptr && email->GetParent() == nullptr);
        delete email;
    } else if (taker) {
        fuzz::Check(email->GetParent() == taker);
    } else {
        fuzz::Check(email->GetParent() == nullptr);
        inBox->AppendChild(email);
    }
    // Runs before the InBox is deleted, so that no queued forward is left over for the next input.
    process.loop.RunPending(); // the forward finds no account and goes
    CheckReturnedTopics(inBox);
    // Cleared before the delete, so the global never points at a freed collection.
    CCollectionData::g_pInBox = nullptr;
    delete inBox;
    // Deleting the InBox must also have taken the delivery and the filters off the rule list, or
    // the next input would sort with freed rules.
    fuzz::Check(IsMailRuleListEmpty());
    return 0;
}
