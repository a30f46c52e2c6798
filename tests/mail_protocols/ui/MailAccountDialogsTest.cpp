// The account dialogs and the E-mail Accounts page under real X input: the required fields and
// unique names of OK, the remembered password, the advanced options' secure connection for IMAP
// and their Cancel, and the page's OK while mail is being received.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

// Builds input arguments and sends nothing itself. The click gives the field the focus, and ctrl+a
// selects what it holds so that the typed text replaces it instead of joining it. The text is put
// between single quotes, so it must not contain one.
std::string TypeInto(wxWindow* field, const std::string& text)
{
    return ClickCentreOf(field) + " key ctrl+a type --delay 20 '" + text + "'";
}

// Looks the button up in whichever dialog is modal at the moment of the call, so it belongs inside
// a step, while the dialog is open.
std::string ClickButton(int id) { return ClickCentreOf(TopModalDialog()->FindWindow(id)); }

std::string Text(int id)
{
    auto* edit = dynamic_cast<wxTextCtrl*>(TopModalDialog()->FindWindow(id));
    return edit ? WxToCodePage(edit->GetValue()) : "<none>";
}

bool Checked(int id)
{
    // A box that is not found counts as unticked, so a step that waits for !Checked(id) would also
    // go on without the box.
    auto* box = dynamic_cast<wxCheckBox*>(TopModalDialog()->FindWindow(id));
    return box && box->GetValue();
}

// Gives each test a parent frame for the dialogs and a message host that records every text in
// shown instead of opening a box. The accounts and the receiving flag are globals of the program,
// so they are put back after each test.
class MailAccountDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallMailProtocolsWindows(); // the page among them
        m_anchor = new wxFrame(nullptr, wxID_ANY, "anchor");
        // Every message is answered 1 at once, which the delete question takes as its OK, so no
        // message box ever waits for input.
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return 1;
        };
    }
    void TearDown() override
    {
        // The frame goes first, then the globals; accounts or a receiving flag left behind would
        // change what the next test's dialogs show and accept.
        m_anchor->Destroy();
        g_bReceivingMail = false;
        g_pMailAccounts.Clear();
    }

    wxFrame* m_anchor = nullptr;
    CTestMessageHost m_messages;
    std::vector<std::string> shown;
};

// The first OK meets an empty name and is refused with a message, so the dialog stays open for the
// rest. The name typed then, "Home", belongs to the other account and comes back as "Home (1)".
// Unticking the remember box drops the stored "secret".
TEST_F(MailAccountDialogs, OkWantsANameAndMakesItUniqueAndAnUnrememberedPasswordIsEmpty)
{
    CMailAccount other;
    other.m_strName = "Home";
    CMailAccount account;
    account.m_strPOP3Server = "pop.example.org";
    account.m_strSMTPServer = "smtp.example.org";
    account.m_strPOP3ServerPassword = "secret";
    using D = CEditMailAccountDialog;
    // A start value that no box can hold by chance: if the step that reads the password never ran,
    // the comparison with "" fails.
    std::string passwordAfterClick = "<unread>";
    // The list of existing accounts contains the edited one as well, as in real use, so the check
    // for unique names has to cope with meeting the account itself.
    const int result = RunWithInputSteps(*m_anchor, [&] { return EditMailAccountInDialog(account, {&other, &account}, m_anchor); }, {
        [] { return ClickButton(wxID_OK); },
        DialogStep([&] { return !shown.empty(); }, [] { return TypeInto(TopModalDialog()->FindWindow(D::IDC_ACCOUNT_NAME), "Home"); }),
        [] { return ClickButton(D::IDC_REMEMBER); },
        DialogStep([] { return !Checked(D::IDC_REMEMBER); },
                   [&] {
                       // Read after the box has changed but before OK is clicked, because the
                       // dialog and its controls are no longer there to ask afterwards.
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

// Runs the dialog twice over the same data. The first run changes the secure box and cancels,
// which must leave the data as it was; the second makes the same change and ends with OK, which
// must store it.
TEST_F(MailAccountDialogs, TheSecureBoxServesImapAndCancelWritesNothingBack)
{
    using A = CEditMailAccountAdvancedDialog;
    CMailAccountDialogData data;
    data.protocol = kProtocolImap;
    // 143 is the plain IMAP port and 993 the one for IMAP over TLS; ticking the box has to swap
    // the first for the second, and unticking has to swap it back.
    data.pop3Port = 143;
    data.timeout = 45000;
    std::vector<std::string> ports;
    bool enabled = false;
    {
        // The block ends the first dialog's life before the second one is built from the same
        // data.
        A dialog(m_anchor, data);
        // Three clicks leave the box ticked when Cancel comes: on gives 993, off gives 143, then
        // on again. The dialog therefore differs from the data at that moment, and only then does
        // unchanged data prove that Cancel writes nothing. Each step waits for the state the click
        // before it causes.
        const int result = RunDialogSteps(dialog, {
            [&] {
                // Kept in a variable and checked after the run, since the window exists only while
                // the dialog does.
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
    // Cancel keeps even a value the slider cannot show exactly; the OK below gives 30000 for the
    // same 45000.
    EXPECT_EQ(data.timeout, 45000u);

    A dialog(m_anchor, data);
    // The same tick as before, this time confirmed: the flag, the port and the time-out are all
    // written back together.
    const int result = RunDialogSteps(dialog, {
        [] { return ClickButton(A::IDC_INCOMING_SSL); },
        DialogStep([] { return Checked(A::IDC_INCOMING_SSL); }, [] { return ClickButton(wxID_OK); }),
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(data.pop3UseSSL, 1);
    EXPECT_EQ(data.pop3Port, 993u);
    EXPECT_EQ(data.timeout, 30000u) << "one step of the slider";
}

// The advanced options show the TLS requirement an account learnt and let the user change it.
TEST_F(MailAccountDialogs, TheRequireTlsBoxesShowAndChangeTheRequirement)
{
    using A = CEditMailAccountAdvancedDialog;
    CMailAccountDialogData data;
    // Only the incoming side starts with the requirement, so two boxes wired to each other's field
    // would show at once.
    data.pop3RequireTLS = 1;
    // Both start as the opposite of what is expected, so a first step that never ran fails the
    // test.
    bool incomingShown = false, outgoingShown = true;
    A dialog(m_anchor, data);
    // Both boxes are turned over, each click waited for before the next, so the data must come
    // back with the two values exchanged: from 1 and 0 to 0 and 1.
    const int result = RunDialogSteps(dialog, {
        [&] {
            incomingShown = Checked(A::IDC_INCOMING_REQUIRE_TLS);
            outgoingShown = Checked(A::IDC_OUTGOING_REQUIRE_TLS);
            return ClickButton(A::IDC_OUTGOING_REQUIRE_TLS);
        },
        DialogStep([] { return Checked(A::IDC_OUTGOING_REQUIRE_TLS); }, [] { return ClickButton(A::IDC_INCOMING_REQUIRE_TLS); }),
        DialogStep([] { return !Checked(A::IDC_INCOMING_REQUIRE_TLS); }, [] { return ClickButton(wxID_OK); }),
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_TRUE(incomingShown);
    EXPECT_FALSE(outgoingShown);
    EXPECT_EQ(data.pop3RequireTLS, 0);
    EXPECT_EQ(data.smtpRequireTLS, 1);
}

// A queued mail that has no message and does one thing: it notes in the test's own variable that
// it was given up. The queue entry owns the item, so the result has to live outside it, and that
// variable must still exist when SetNotDelivered is called.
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

// Deletes the first of two accounts on the page, then presses OK twice: once while mail is being
// received, which is refused with a message, and once after it, which applies the change. The
// deleted account has a mail in its queue, to show what becomes of it.
TEST_F(MailAccountDialogs, ThePageAppliesOnlyOnceNoMailIsReceived)
{
    std::vector<std::unique_ptr<CMailAccount>> accounts;
    for (const char* name : {"Alpha", "Bravo"}) {
        accounts.push_back(std::make_unique<CMailAccount>());
        accounts.back()->m_strName = name;
    }
    // Index 1 makes Bravo the default, so deleting Alpha does not take the default account away.
    g_pMailAccounts.Replace(std::move(accounts), 1);
    // This share keeps Alpha alive after the page has removed it from the global list.
    const MailAccountPtr alpha = g_pMailAccounts[0];
    bool alphaMailLost = false;
    {
        auto entry = std::make_unique<SendingQueueEntry>();
        entry->item = std::make_unique<CMarkedItem>(alphaMailLost);
        // The queue is changed under its lock, and the block releases the lock before the dialog
        // runs.
        std::lock_guard<std::mutex> hold(g_SendingQueueLock);
        alpha->m_SendingQueue.push_back(std::move(entry));
    }

    CGlobalOptionsDialog options(m_anchor, kEMailAccountsPage);
    // The cast gives null if the id names nothing or another kind of window, and the assertion
    // then stops the test before the steps use the list.
    auto* list = dynamic_cast<wxListBox*>(options.FindWindow(1203));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> linesAfterDelete;
    const int result = RunDialogSteps(options, {
        // The first line, Alpha, is selected: Delete, and the question is answered OK.
        [] { return ClickButton(1130); },
        DialogStep([&] { return list->GetCount() == 1; },
                   [&] {
                       // The list on the page has already changed here, while the program's
                       // accounts wait for OK.
                       linesAfterDelete.push_back(WxToCodePage(list->GetString(0)));
                       // Set between the deletion and OK, so that the refusal concerns applying
                       // the changes and not the editing on the page.
                       g_bReceivingMail = true;
                       return ClickButton(1);
                   }),
        DialogStep([&] { return shown.size() == 2; },
                   [&] {
                       // The second message shows that OK was refused; with the flag down again,
                       // the same click goes through and closes the dialog.
                       g_bReceivingMail = false;
                       return ClickButton(1);
                   }),
    });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Delete an e-mail account?");
    // rfind with start 0 can match at the beginning only, so this compares the first sentence and
    // leaves the rest of the message open.
    EXPECT_EQ(shown[1].rfind("You can't change e-mail parameters during e-mail transfer.", 0), 0u) << shown[1];
    EXPECT_EQ(linesAfterDelete, (std::vector<std::string>{"Bravo (default)"}));
    ASSERT_EQ(g_nMailAccounts(), 1);
    EXPECT_EQ(g_pMailAccounts[0]->m_strName, "Bravo");
    EXPECT_TRUE(alphaMailLost) << "the deleted account's mail is marked not delivered";
}

// Builds a home folder with one Netscape and one Thunderbird account, points HOME at it and
// imports through the page. An account called "ann" exists already, so both imported ones need a
// number: "ann (1)" and "ann (2)".
TEST_F(MailAccountDialogs, ImportTakesTheThunderbirdAndNetscapeAccountsOfTheHomeFolder)
{
    CScratchDataFolder scratch;
    ASSERT_TRUE(scratch.Create("kv-import-home-"));
    const std::filesystem::path home = std::filesystem::path(scratch.Path()) / "ann";
    auto write = [](const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the dialog can read it.
        std::ofstream(path, std::ios::binary) << text;
    };
    write(home / ".netscape/preferences.js", "user_pref(\"network.hosts.pop_server\", \"pop.example.org\");\n"
                                             "user_pref(\"network.hosts.smtp_server\", \"smtp.example.org\");\n");
    // IsRelative=1 makes Path count from the folder of profiles.ini, which leads to
    // .thunderbird/p.default.
    write(home / ".thunderbird/profiles.ini", "[Profile0]\nName=default\nIsRelative=1\nPath=p.default\n");
    // The settings form a chain that the import has to follow: the account list names account1,
    // that names server1, and the server's own entries give type, host and user. The outgoing host
    // is reached in the same way through smtp1.
    write(home / ".thunderbird/p.default/prefs.js",
          "user_pref(\"mail.accountmanager.accounts\", \"account1\");\n"
          "user_pref(\"mail.account.account1.server\", \"server1\");\n"
          "user_pref(\"mail.server.server1.type\", \"imap\");\n"
          "user_pref(\"mail.server.server1.hostname\", \"imap.example.org\");\n"
          "user_pref(\"mail.server.server1.name\", \"ann\");\n"
          "user_pref(\"mail.smtp.defaultserver\", \"smtp1\");\n"
          "user_pref(\"mail.smtpserver.smtp1.hostname\", \"smtp.example.org\");\n");
    const char* oldHome = std::getenv("HOME");
    // Copied before setenv, because the pointer from getenv need not stay valid once the variable
    // is changed.
    const std::string keptHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);

    std::vector<std::unique_ptr<CMailAccount>> accounts;
    accounts.push_back(std::make_unique<CMailAccount>());
    accounts.back()->m_strName = "ann";
    g_pMailAccounts.Replace(std::move(accounts), 0);
    using I = CImportMailAccountsDialog;
    CGlobalOptionsDialog options(m_anchor, kEMailAccountsPage);
    auto* list = dynamic_cast<wxListBox*>(options.FindWindow(1203));
    ASSERT_NE(list, nullptr);
    std::vector<bool> enabled;
    std::vector<std::string> lines;
    // Button 1133 opens the import dialog above the options, so the next step waits until the
    // modal dialog is one that has the Netscape box. After the import's OK, three lines in the
    // list show that the page has taken the accounts over.
    const int result = RunDialogSteps(options, {
        [] { return ClickButton(1133); },
        DialogStep([] { return TopModalDialog() && TopModalDialog()->FindWindow(I::IDC_NETSCAPE); },
                   [&] {
                       // With these files only the Netscape box can be ticked, and that one box
                       // brings in the Thunderbird account too.
                       for (int id : {I::IDC_OUTLOOK, I::IDC_OUTLOOK_EXPRESS, I::IDC_WINDOWS_MESSAGING, I::IDC_NETSCAPE})
                           enabled.push_back(TopModalDialog()->FindWindow(id)->IsEnabled());
                       return ClickButton(I::IDC_NETSCAPE);
                   }),
        DialogStep([] { return Checked(I::IDC_NETSCAPE); }, [] { return ClickButton(wxID_OK); }),
        DialogStep([&] { return list->GetCount() == 3; },
                   [&] {
                       for (unsigned i = 0; i < list->GetCount(); ++i)
                           lines.push_back(WxToCodePage(list->GetString(i)));
                       return ClickButton(1);
                   }),
    });
    setenv("HOME", keptHome.c_str(), 1);
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true}));
    // The list shows the lines in text order, with "ann (default)" last, although the default is
    // account 0 in the program's own list checked below.
    EXPECT_EQ(lines, (std::vector<std::string>{"ann (1)", "ann (2)", "ann (default)"}));
    ASSERT_EQ(g_nMailAccounts(), 3);
    EXPECT_EQ(g_pMailAccounts[1]->m_strPOP3Server, "pop.example.org") << "Netscape first, then Thunderbird";
    EXPECT_EQ(g_pMailAccounts[2]->m_strPOP3Server, "imap.example.org");
    EXPECT_EQ(g_pMailAccounts[2]->m_nPOProtocol, kProtocolImap);
    EXPECT_EQ(g_pMailAccounts[2]->m_nPOP3RememberPassword, 0);
    scratch.Remove();
}

} // namespace
