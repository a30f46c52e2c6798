#pragma once
// Filing tests: the deliveries' folder installed as the program installs it, an InBox and the
// sorting settings at their defaults.

#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "deliveries_news/DeliveriesFixture.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/EMailFilter.h"
#include "deliveries_news/MailSorting.h"
#include "email/MailRules.h"
#include "email/ReceivedMessage.h"
#include "mail_protocols/InternetMessage.h"

class SortingTest : public DeliveriesTest
{
protected:
    void SetUp() override
    {
        DeliveriesTest::SetUp();
        InstallDeliveriesNews();
        inBox = NewTopic("InBox");
        ASSERT_GE(root->AppendChild(inBox), 0);
        CCollectionData::g_pInBox = inBox;
        SetSorting(1, 1, 0, 1);
        m_saveMailSorting = theAppSettings.saveMailSorting;
        ForgetAutoReplies();
    }
    void TearDown() override
    {
        SetSorting(1, 1, 0, 1);
        theAppSettings.saveMailSorting = m_saveMailSorting;
        MailRulesHost().rules.Uninstall();
        ReceivedMessageHost().encryption.Uninstall();
        DeliveriesTest::TearDown();
    }

    static void SetSorting(int intoDeliveries, int createNew, int createInFilter, int intoFilterDeliveries)
    {
        theAppSettings.sortIntoDeliveries = intoDeliveries;
        theAppSettings.createNewDeliveries = createNew;
        theAppSettings.createNewDeliveriesInFilter = createInFilter;
        theAppSettings.sortIntoFilterDeliveries = intoFilterDeliveries;
    }

    static CDeliveryData* AddDelivery(CCollectionData* parent, const std::string& name, const std::string& address,
                                      int priority = 5, int action = 0)
    {
        auto* delivery = new CDeliveryData(name.c_str(), address.c_str(), false);
        delivery->SetCaption(name);
        delivery->m_priority = priority;
        delivery->m_newMessageAction = action;
        delivery->EnterMailRules();
        EXPECT_GE(parent->AppendChild(delivery), 0);
        return delivery;
    }
    static CEMailFilterData* AddFilter(CCollectionData* parent, const std::string& caption,
                                       const std::string& condition, int priority = 5, int action = 0,
                                       uint32_t fields = CEMailFilterData::FieldSubject)
    {
        auto* filter = new CEMailFilterData;
        filter->SetCaption(caption);
        filter->m_strCondition = condition;
        filter->m_nFields = fields;
        filter->m_nPriority = priority;
        filter->m_nNewMessageAction = action;
        RegisterMailRule(filter);
        EXPECT_GE(parent->AppendChild(filter), 0);
        return filter;
    }

    // An e-mail read from the message text, not yet in the tree.
    static CEMailData* ReadEMail(const CInternetMessage& message)
    {
        auto* email = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
        email->CreateStandardFields(true);
        email->SetFlag(CEMailData::EF_RECEIVED, true);
        EXPECT_TRUE(FillEMailFromMessage(*email, message, {}));
        return email;
    }
    static std::string MessageText(const std::string& from, const std::string& subject,
                                   const std::string& extraHeaders = "", const std::string& body = "Hello\r\n")
    {
        return "From: " + from + "\r\nTo: me@example.net\r\nSubject: " + subject + "\r\n" + extraHeaders +
               "Message-ID: <" + std::to_string(++s_messageNumber) + "@example.org>\r\n\r\n" + body;
    }

    // What the receive code does: sort, else the InBox; a deleted e-mail goes.
    struct Filed {
        CCollectionData* taker = nullptr;
        CEMailData* email = nullptr; // null when deleted
        bool deleted = false;
        bool keptMessage = true;
    };
    Filed Receive(const std::string& text, CCollectionData* destination = nullptr)
    {
        auto message = std::make_unique<CInternetMessage>(text);
        Filed filed;
        filed.email = ReadEMail(*message);
        filed.taker = SortIncomingEMail(filed.email, destination, message.get(), filed.keptMessage, filed.deleted);
        if (!filed.keptMessage) (void)message.release(); // the sending side owns it now
        if (filed.deleted) {
            if (filed.email->GetParent()) filed.email->GetParent()->RemoveChild(filed.email, false);
            delete filed.email;
            filed.email = nullptr;
        } else if (!filed.taker) {
            EXPECT_GE((destination ? destination : inBox)->AppendChild(filed.email), 0);
        }
        return filed;
    }

    CCollectionData* inBox = nullptr;

private:
    int m_saveMailSorting = 0;
    static inline int s_messageNumber = 0;
};
