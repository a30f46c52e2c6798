// The account dialogs and the E-mail Accounts page under real X input: the required fields and
// unique names of OK, the remembered password, the advanced options' secure connection for IMAP
// and their Cancel, and the page's OK while mail is being received.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/OptionsDlg.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MailProtocolsInstall.h"
#include "mail_protocols/MailSend.h"
#include "mail_protocols/ui/IMailPage.h"
#include "mail_protocols/ui/MailAccountDlg.h"
#include "platform/ui/WxText.h"
#include "support/DialogSteps.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

std::string TypeInto(wxWindow* field, const std::string& text)
{
    return ClickCentreOf(field) + " key ctrl+a type --delay 20 '" + text + "'";
}

std::string ClickButton(int id) { return ClickCentreOf(TopModalDialog()->FindWindow(id)); }

std::string Text(int id)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(TopModalDialog()->FindWindow(id));
    return edit ? WxToCodePage(edit->GetValue()) : "<none>";
}

bool Checked(int id)
{
    auto* box = dynamic_cast<wxCheckBox*>(TopModalDialog()->FindWindow(id));
    return box && box->GetValue();
}

class MailAccountDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        m_anchor = new wxFrame(nullptr, wxID_ANY, "anchor");
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return 1;
        };
    }
    void TearDown() override
    {
        m_anchor->Destroy();
        g_bReceivingMail = false;
        g_pMailAccounts.Clear();
    }

    wxFrame* m_anchor = nullptr;
    CTestMessageHost m_messages;
    std::vector<std::string> shown;
};

TEST_F(MailAccountDialogs, OkWantsANameAndMakesItUniqueAndAnUnrememberedPasswordIsEmpty)
{
    CMailAccount other;
    other.m_strName = "Home";
    CMailAccount account;
    account.m_strPOP3Server = "pop.example.org";
    account.m_strSMTPServer = "smtp.example.org";
    account.m_strPOP3ServerPassword = "secret";
    using D = CEditMailAccountDialog;
    std::string passwordAfterClick = "<unread>";
    const int result = RunWithInputSteps(*m_anchor, [&] { return EditMailAccountInDialog(account, {&other, &account}, m_anchor); }, {
        [] { return ClickButton(wxID_OK); },
        DialogStep([&] { return !shown.empty(); }, [] { return TypeInto(TopModalDialog()->FindWindow(D::IDC_ACCOUNT_NAME), "Home"); }),
        [] { return ClickButton(D::IDC_REMEMBER); },
        DialogStep([] { return !Checked(D::IDC_REMEMBER); },
                   [&] {
                       passwordAfterClick = Text(D::IDC_PASSWORD);
                       return ClickButton(wxID_OK);
                   }),
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(shown, (std::vector<std::string>{"Please enter Account Name"}));
    EXPECT_EQ(passwordAfterClick, "") << "clicking Remember password empties the box";
    EXPECT_EQ(account.m_strName, "Home (1)");
    EXPECT_EQ(account.m_nPOP3RememberPassword, 0);
    EXPECT_EQ(account.m_strPOP3ServerPassword, "");
}

TEST_F(MailAccountDialogs, TheSecureBoxServesImapAndCancelWritesNothingBack)
{
    using A = CEditMailAccountAdvancedDialog;
    CMailAccountDialogData data;
    data.protocol = kProtocolImap;
    data.pop3Port = 143;
    data.timeout = 45000;
    std::vector<std::string> ports;
    bool enabled = false;
    {
        A dialog(m_anchor, data);
        const int result = RunDialogSteps(dialog, {
            [&] {
                enabled = TopModalDialog()->FindWindow(A::IDC_INCOMING_SSL)->IsEnabled();
                return ClickButton(A::IDC_INCOMING_SSL);
            },
            DialogStep([] { return Checked(A::IDC_INCOMING_SSL); },
                       [&] {
                           ports.push_back(Text(A::IDC_INCOMING_PORT));
                           return ClickButton(A::IDC_INCOMING_SSL);
                       }),
            DialogStep([] { return !Checked(A::IDC_INCOMING_SSL); },
                       [&] {
                           ports.push_back(Text(A::IDC_INCOMING_PORT));
                           return ClickButton(A::IDC_INCOMING_SSL);
                       }),
            DialogStep([] { return Checked(A::IDC_INCOMING_SSL); }, [] { return ClickButton(wxID_CANCEL); }),
        });
        EXPECT_EQ(result, wxID_CANCEL);
    }
    EXPECT_TRUE(enabled);
    EXPECT_EQ(ports, (std::vector<std::string>{"993", "143"}));
    EXPECT_EQ(data.pop3UseSSL, 0) << "Cancel";
    EXPECT_EQ(data.pop3Port, 143u);
    EXPECT_EQ(data.timeout, 45000u);

    A dialog(m_anchor, data);
    const int result = RunDialogSteps(dialog, {
        [] { return ClickButton(A::IDC_INCOMING_SSL); },
        DialogStep([] { return Checked(A::IDC_INCOMING_SSL); }, [] { return ClickButton(wxID_OK); }),
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(data.pop3UseSSL, 1);
    EXPECT_EQ(data.pop3Port, 993u);
    EXPECT_EQ(data.timeout, 30000u) << "one step of the slider";
}

class CMarkedItem : public ISendingQueueItem {
public:
    explicit CMarkedItem(bool& notDelivered) : m_notDelivered(notDelivered) {}
    CEMailData* GetEMail() const override { return nullptr; }
    void Queued() override {}
    void LeftQueue() override {}
    void SetNotDelivered() override { m_notDelivered = true; }

private:
    bool& m_notDelivered;
};

TEST_F(MailAccountDialogs, ThePageAppliesOnlyOnceNoMailIsReceived)
{
    InstallMailProtocolsWindows();
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    for (const char* name : {"Alpha", "Bravo"}) {
        accounts.push_back(std::make_unique<CMailAccount>());
        accounts.back()->m_strName = name;
    }
    g_pMailAccounts.Replace(std::move(accounts), 1);
    const MailAccountPtr alpha = g_pMailAccounts[0];
    bool alphaMailLost = false;
    {
        auto entry = std::make_unique<SendingQueueEntry>();
        entry->item = std::make_unique<CMarkedItem>(alphaMailLost);
        std::lock_guard<std::mutex> hold(g_SendingQueueLock);
        alpha->m_SendingQueue.push_back(std::move(entry));
    }

    CGlobalOptionsDialog options(m_anchor, kEMailAccountsPage);
    auto* list = dynamic_cast<wxListBox*>(options.FindWindow(1203));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> linesAfterDelete;
    const int result = RunDialogSteps(options, {
        // The first line, Alpha, is selected: Delete, and the question is answered OK.
        [] { return ClickButton(1130); },
        DialogStep([&] { return list->GetCount() == 1; },
                   [&] {
                       linesAfterDelete.push_back(WxToCodePage(list->GetString(0)));
                       g_bReceivingMail = true;
                       return ClickButton(1);
                   }),
        DialogStep([&] { return shown.size() == 2; },
                   [&] {
                       g_bReceivingMail = false;
                       return ClickButton(1);
                   }),
    });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Delete an e-mail account?");
    EXPECT_EQ(shown[1].rfind("You can't change e-mail parameters during e-mail transfer.", 0), 0u) << shown[1];
    EXPECT_EQ(linesAfterDelete, (std::vector<std::string>{"Bravo (default)"}));
    ASSERT_EQ(g_nMailAccounts(), 1);
    EXPECT_EQ(g_pMailAccounts[0]->m_strName, "Bravo");
    EXPECT_TRUE(alphaMailLost) << "the deleted account's mail is marked not delivered";
}

} // namespace
