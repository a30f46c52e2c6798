#pragma once
// E-mail tests run in the form fixture with the e-mail kind registered and a list of mail
// accounts of their own.

#include <string>
#include <vector>

#include "app/AppHost.h"
#include "email/EMailData.h"
#include "email/EMailHost.h"
#include "email/EMailInstall.h"
#include "forms/FormFixture.h"
#include "topics/TopicsHost.h"

class CTestMailAccounts : public IMailAccountList
{
public:
    std::vector<CMailAccountInfo> GetAccounts() override { return accounts; }
    int GetDefaultAccount() override { return defaultAccount; }

    std::vector<CMailAccountInfo> accounts;
    int defaultAccount = -1;
};

class EMailTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        InstallEMail();
        m_previousAccounts = EMailHost().accounts.Install(&accounts);
    }
    void TearDown() override
    {
        EMailHost().accounts.Install(m_previousAccounts);
        TopicsHost().emailHeaders.Uninstall();
        AppHost().emailItemSettings.Uninstall();
        FormTest::TearDown();
    }

    // A new e-mail with its standard fields, in the root.
    CEMailData* AddEMail(bool incoming, const std::string& subject = std::string())
    {
        auto* mail = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
        EXPECT_NE(mail, nullptr);
        EXPECT_GE(root->AppendChild(mail), 0);
        mail->CreateStandardFields(incoming);
        if (!subject.empty())
            SetFieldTextOf(mail, "Subject", subject);
        return mail;
    }
    static CElementData* Child(CCollectionData* topic, const std::string& caption)
    {
        return topic->FindChildByCaption(caption, 0, 1, true);
    }
    static void SetFieldTextOf(CCollectionData* topic, const std::string& caption, const std::string& text)
    {
        Child(topic, caption)->AsDocument()->SetText(text, false);
    }

    CTestMailAccounts accounts;

private:
    IMailAccountList* m_previousAccounts = nullptr;
};
