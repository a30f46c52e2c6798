// The confirmation rule of a Delivery or e-mail filter as the filing of received mail reads and
// keeps it.
#include <gtest/gtest.h>

#include <vector>

#include "DeliveriesFixture.h"
#include "app/AppSettings.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/EMailFilter.h"
#include "email/MailRules.h"
#include "email/ReceivedFiling.h"
#include "email/ReceivedMessage.h"

namespace {

// Shows which confirmation rule applies when a received message asks for a receipt, and where the
// user's answer is kept. A prompt that records its questions and gives a preset answer is
// installed in the mail host, so a test can tell a silent decision from one the user was asked
// for. Each request names a Delivery or filter as its target; that target's rule is read first,
// and a lasting answer is written back into it. The hosts and the setting are global, so the
// fixture puts them back after each test.
class CCountingConfirmation : public IDeliveryConfirmationPrompt
{
public:
    ConfirmationAnswer AskDeliveryConfirmation(const CDeliveryConfirmationQuestion& question) override
    {
        questions.push_back(question);
        return answer;
    }
    std::vector<CDeliveryConfirmationQuestion> questions;
    ConfirmationAnswer answer = ConfirmationAnswer::DontSend;
};

// InstallDeliveriesNews has to run after the base SetUp and before the first request, since it
// connects the Deliveries and filters to the mail hosts the requests go through.
class ReceiptRuleFiling : public DeliveriesTest
{
protected:
    void SetUp() override
    {
        DeliveriesTest::SetUp();
        InstallDeliveriesNews();
        // Install returns the prompt that was there before, which TearDown needs in order to
        // restore it.
        m_previousPrompt = EMailHost().confirmationPrompt.Install(&prompt);
    }
    void TearDown() override
    {
        // The hosts outlive the test while the prompt is a member of it, so the pointer has to be
        // taken out before the fixture is destroyed. The base class is torn down last, in the
        // reverse order of SetUp.
        EMailHost().confirmationPrompt.Install(m_previousPrompt);
        EMailHost().targetRules.Uninstall();
        MailRulesHost().rules.Uninstall();
        ReceivedMessageHost().encryption.Uninstall();
        theAppSettings.sendDeliveryConfirmation = 1;
        DeliveriesTest::TearDown();
    }
    CReceiptRequest Request(CElementData* target)
    {
        CReceiptRequest request;
        request.receiptTo = request.sender = request.fromAddress = "ann@example.org";
        request.subject = "Plan";
        request.target = target;
        return request;
    }
    CCountingConfirmation prompt;

private:
    IDeliveryConfirmationPrompt* m_previousPrompt = nullptr;
};

TEST_F(ReceiptRuleFiling, TheTargetsRuleIsReadAndTheAnswerForTheSenderKeptInIt)
{
    auto* delivery = new CDeliveryData;
    auto* filter = new CEMailFilterData;
    ASSERT_GE(root->AppendChild(delivery), 0);
    ASSERT_GE(root->AppendChild(filter), 0);
    // The general setting is the opposite of the Delivery's rule, so the result shows which of the
    // two was used.
    theAppSettings.sendDeliveryConfirmation = ConfirmAlways;

    delivery->m_confirmRequests = ConfirmNever;
    EXPECT_FALSE(AskDeliveryConfirmation(Request(delivery), false));
    EXPECT_TRUE(prompt.questions.empty()) << "the Delivery's Never over the setting's Always";

    filter->m_nConfirmRequests = ConfirmAsk;
    prompt.answer = ConfirmationAnswer::NeverSend;
    EXPECT_FALSE(AskDeliveryConfirmation(Request(filter), false));
    // Exactly one question in all: the Delivery above added none, and the filter's Ask led to this
    // one.
    ASSERT_EQ(prompt.questions.size(), 1u);
    EXPECT_FALSE(prompt.questions[0].noTarget);
    // NeverSend applies beyond this message: the filter's rule changes from Ask to Never.
    EXPECT_EQ(filter->m_nConfirmRequests, ConfirmNever);

    delivery->m_confirmRequests = ConfirmAsk;
    prompt.answer = ConfirmationAnswer::AlwaysSend;
    // Only the stored rule matters here, so the result is not looked at.
    AskDeliveryConfirmation(Request(delivery), false);
    EXPECT_EQ(delivery->m_confirmRequests, ConfirmAlways);
    EXPECT_EQ(EMailHost().targetRules.Get().GetConfirmRequests(*root), -1) << "a plain topic keeps no rule";
}

} // namespace
