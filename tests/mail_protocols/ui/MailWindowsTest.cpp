// The mail windows: the accounts of the Deliver Now menu, the server-error and password dialogs
// and the choice list driven by real X input, the progress window's cancel and auto-show box, the
// delivery commands' enable rule and the end of a receive.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AppSettings.h"
#include "app/Housekeeping.h"
#include "app/MenuMgr.h"
#include "mail_protocols/MailConnection.h"
#include "mail_protocols/MailIncoming.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "mail_protocols/MailProtocolsInstall.h"
#include "mail_protocols/MailReceive.h"
#include "mail_protocols/ui/EMailMessagesDlg.h"
#include "mail_protocols/ui/MailCommands.h"
#include "mail_protocols/ui/MailMenu.h"
#include "mail_protocols/ui/MailProgress.h"
#include "mail_protocols/ui/MailPrompts.h"
#include "foundation/FoundationHost.h"
#include "platform/UiBridge.h"
#include "platform/ui/WxText.h"
#include "support/DialogSteps.h"
#include "support/ScopedHost.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

// A dial-up account needs both the connection's name and the wait flag; the menu test takes such
// an account as one whose mail waits for Send All.
MailAccountPtr Account(const std::string& name, bool dialUp = false)
{
    auto account = std::make_shared<CMailAccount>();
    account->m_strName = name;
    if (dialUp) {
        account->m_strRASConnection = "Modem";
        account->m_nWait4DialUpConnection = 1;
    }
    return account;
}

// The Deliver Now popup as the menu table makes it: "&Local Mail" and the separator before the
// accounts (the bar leaves a separator at the end out).
CBuiltMenu DeliverNowPopup()
{
    CBuiltMenu menu;
    menu.AppendItem("&Local Mail", 0, 798);
    return menu;
}

// The parts of a menu entry the tests care about, with a defaulted comparison so that whole menus
// can be compared as vectors.
struct CMenuLine
{
    std::string text; // "-" a separator
    uint32_t command = 0;
    bool bold = false;
    bool operator==(const CMenuLine&) const = default;
};

// Separators are reduced to one fixed line, so their other fields cannot make two equal menus
// differ.
std::vector<CMenuLine> Lines(const CBuiltMenu& menu)
{
    std::vector<CMenuLine> lines;
    for (const CMenuEntry& entry : menu.entries)
        lines.push_back(entry.type == CMenuEntry::Separator ? CMenuLine{"-", 0, false}
                                                             : CMenuLine{entry.text, entry.command, entry.isDefault});
    return lines;
}

// The cases show two independent rules: Send All appears once an account waits on a dial-up line,
// and Receive All once there are two accounts. With neither, the account entries follow the first
// separator directly. The default account's entry is the bold one.
TEST(EMailMenu, AccountPartByAccountsDefaultAndMnemonics)
{
    const CMenuLine local{"&Local Mail", 798}, sep{"-"};
    const CMenuLine sendAll{"&Send All", 911}, receiveAll{"&Receive All\tCtrl+Shift+F12", 915};
    struct Case
    {
        const char* what;
        std::vector<MailAccountPtr> accounts;
        int defaultIndex;
        std::vector<CMenuLine> lines;
    };
    // Account commands count up from 20481 in list order. A name without a mnemonic gets one at
    // its front, while "Of&fice" keeps its own; the doubled ampersand in "Tom && Jerry" only
    // prints the sign, so that name still gets one.
    const std::vector<Case> cases = {
        {"no account", {}, -1, {local}},
        {"one account: its entry only", {Account("Home")}, 0, {local, sep, {"&Home", 20481, true}}},
        {"two, the default on a dial-up line that waits",
         {Account("Home"), Account("Work", true)},
         1,
         {local, sep, sendAll, receiveAll, sep, {"&Home", 20481}, {"&Work", 20482, true}}},
        {"two on the network", {Account("Home"), Account("Work")}, 0,
         {local, sep, receiveAll, sep, {"&Home", 20481, true}, {"&Work", 20482}}},
        {"one on a dial-up line", {Account("Home", true)}, 0, {local, sep, sendAll, sep, {"&Home", 20481, true}}},
        {"a mnemonic kept where it is, a doubled one is none",
         {Account("Of&fice"), Account("Tom && Jerry")},
         0,
         {local, sep, receiveAll, sep, {"Of&fice", 20481, true}, {"&Tom && Jerry", 20482}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBuiltMenu menu = DeliverNowPopup();
        // The default is recognised by its address, so it has to be the very account in the list
        // and not an equal copy.
        const CMailAccount* def = c.defaultIndex >= 0 ? c.accounts[size_t(c.defaultIndex)].get() : nullptr;
        // Position 2 counts Local Mail and the separator after it, although the popup has no
        // separator yet; the build adds it when there is an account to put behind it.
        BuildEMailMenu(menu, 2, c.accounts, def);
        EXPECT_EQ(Lines(menu), c.lines);
        // Built again, the old account part goes first.
        BuildEMailMenu(menu, 2, c.accounts, def);
        EXPECT_EQ(Lines(menu), c.lines);
    }
    CBuiltMenu menu = DeliverNowPopup();
    BuildEMailMenu(menu, 2, {Account("Home"), Account("Work")}, nullptr);
    // The separator in front of the accounts goes with them, which leaves the popup as it was
    // before the build.
    RemoveAccountMenuItems(menu, 2);
    EXPECT_EQ(Lines(menu), std::vector<CMenuLine>{local});
}

// 105 accounts are given, but the last entry has command 20580, which is 20481 + 99: the first 100
// get an entry and the other five none.
TEST(EMailMenu, AtMostTheReservedAccountCommands)
{
    std::vector<MailAccountPtr> many;
    for (int i = 0; i < 105; ++i)
        many.push_back(Account("A" + std::to_string(i)));
    CBuiltMenu menu = DeliverNowPopup();
    BuildEMailMenu(menu, 2, many, many[0].get());
    EXPECT_EQ(menu.entries.back().command, 20580u);
}

// Starts from a state in which every command is enabled and changes one flag per case, so each row
// shows what that flag alone switches off.
TEST(DeliverCommands, EnableRule)
{
    CDeliverCommandState idle;
    idle.hasDefaultAccount = true;
    idle.anyIncludedInReceiveAll = true;
    idle.allQueuesEmpty = false;
    struct Case
    {
        const char* what;
        CDeliverCommandState state;
        bool deliver, sendAll, receiveAll, account;
    };
    // Works on a copy of idle, so no case carries the change of another.
    auto with = [&](auto change) {
        CDeliverCommandState state = idle;
        change(state);
        return state;
    };
    // A missing default account, a running transfer or a pending request disables everything.
    // Having no account in Receive All takes away only the two commands that receive from all of
    // them, and empty queues take away only Send All.
    const std::vector<Case> cases = {
        {"idle with mail to send", idle, true, true, true, true},
        {"no default account", with([](auto& s) { s.hasDefaultAccount = false; }), false, false, false, false},
        {"a receive runs", with([](auto& s) { s.receiving = true; }), false, false, false, false},
        {"a send runs", with([](auto& s) { s.sending = true; }), false, false, false, false},
        {"send-and-receive pending", with([](auto& s) { s.sendAndReceive = true; }), false, false, false, false},
        {"no account in Receive All", with([](auto& s) { s.anyIncludedInReceiveAll = false; }), false, true, false, true},
        {"nothing queued", with([](auto& s) { s.allQueuesEmpty = true; }), true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsDeliverCommandEnabled(kDeliverAndReceive, c.state), c.deliver);
        EXPECT_EQ(IsDeliverCommandEnabled(kSendAll, c.state), c.sendAll);
        EXPECT_EQ(IsDeliverCommandEnabled(kReceiveAll, c.state), c.receiveAll);
        EXPECT_EQ(IsDeliverCommandEnabled(20481, c.state), c.account);
        // This command follows the rule of the single accounts: it stays enabled when no account
        // is included in Receive All.
        EXPECT_EQ(IsDeliverCommandEnabled(kReceiveAllAccounts, c.state), c.account);
    }
    // 20581 is one past the last of the 100 account commands and stays disabled even when
    // everything else is enabled.
    EXPECT_FALSE(IsDeliverCommandEnabled(20581, idle));
}

// ---- Dialogs under real input ----

std::string TypeInto(wxWindow* field, const std::string& text)
{
    // Click for the focus, ctrl+a to select the old text, then the new text typed over it.
    return ClickCentreOf(field) + " key ctrl+a type --delay 20 '" + text + "'";
}

// These casts are not checked at run time, so the id must belong to a control of that kind.
wxRadioButton* Radio(wxWindow& dialog, int id) { return static_cast<wxRadioButton*>(dialog.FindWindow(id)); }
wxTextCtrl* Edit(wxWindow& dialog, int id) { return static_cast<wxTextCtrl*>(dialog.FindWindow(id)); }

// The error as a receive would report it; receiving keeps its default, which gives the wording
// about mail checking. The time-out is in milliseconds, while the dialog shows seconds.
CMailServerError ServerError()
{
    CMailServerError error;
    error.text = "Korvane was unable to connect to incoming mail server mail.example\r\nmail.example provides the "
                 "following error description:  busy\r\n";
    error.server = "mail.example";
    error.timeoutMs = 30000;
    return error;
}

// The error goes in twice: the constructor fills the controls from it, and Run writes the choice
// and its value back. Here 30000 ms is shown as 30, and the typed 90 returns as 90000.
TEST(EMailErrorDlg, OpensWithTheSecondsAndWaitGivesTheNewTimeOut)
{
    CMailServerError error = ServerError();
    CEMailErrorDlg dialog(error, nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Korvane");
    EXPECT_EQ(Edit(dialog, CEMailErrorDlg::IDC_SECONDS)->GetValue(), "30");
    // Waiting is the choice the dialog opens with, so its seconds box is open and the server box
    // closed.
    EXPECT_TRUE(Edit(dialog, CEMailErrorDlg::IDC_SECONDS)->IsEnabled());
    EXPECT_FALSE(Edit(dialog, CEMailErrorDlg::IDC_SERVER)->IsEnabled());
    EXPECT_EQ(Radio(dialog, CEMailErrorDlg::IDC_SKIP)->GetLabel(), "Skip mail checking this time");
    EXPECT_NE(Edit(dialog, CEMailErrorDlg::IDC_TEXT)->GetValue().Find("busy"), wxNOT_FOUND);
    const bool ok = RunWithInputSteps(dialog, [&] { return dialog.Run(error); }, {
        [&] { return TypeInto(Edit(dialog, CEMailErrorDlg::IDC_SECONDS), "90"); },
        [&] { return ClickCentreOf(dialog.FindWindow(wxID_OK)); },
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(error.choice, EMailErrorChoice::Wait);
    EXPECT_EQ(error.timeoutMs, 90000u);
}

TEST(EMailErrorDlg, OtherServerEnablesItsBoxAndGivesTheTypedName)
{
    CMailServerError error = ServerError();
    error.receiving = false;
    CEMailErrorDlg dialog(error, nullptr);
    EXPECT_EQ(Radio(dialog, CEMailErrorDlg::IDC_SKIP)->GetLabel(), "Skip mail sending this time");
    bool serverOn = false, secondsOff = false;
    // The click lands near the left edge, on the round button itself. The server box is typed into
    // only after it has become enabled, since a disabled box takes no text.
    const bool ok = RunWithInputSteps(dialog, [&] { return dialog.Run(error); }, {
        [&] { return ClickAtPoint(Radio(dialog, CEMailErrorDlg::IDC_OTHER_SERVER), wxPoint(8, 8)); },
        DialogStep([&] { return Edit(dialog, CEMailErrorDlg::IDC_SERVER)->IsEnabled(); },
                   [&] {
                       serverOn = Edit(dialog, CEMailErrorDlg::IDC_SERVER)->IsEnabled();
                       secondsOff = !Edit(dialog, CEMailErrorDlg::IDC_SECONDS)->IsEnabled();
                       return TypeInto(Edit(dialog, CEMailErrorDlg::IDC_SERVER), "backup.example");
                   }),
        [&] { return ClickCentreOf(dialog.FindWindow(wxID_OK)); },
    });
    EXPECT_TRUE(serverOn);
    EXPECT_TRUE(secondsOff);
    EXPECT_TRUE(ok);
    EXPECT_EQ(error.choice, EMailErrorChoice::OtherServer);
    EXPECT_EQ(error.server, "backup.example");
    EXPECT_EQ(error.timeoutMs, 30000u) << "only Wait changes the time-out";
}

// Opens with the other-server choice, switches to trying again and leaves with Escape. The result
// must be Skip, neither the choice it came with nor the one just clicked.
TEST(EMailErrorDlg, CancelIsSkipWhateverWasChosen)
{
    CMailServerError error = ServerError();
    error.choice = EMailErrorChoice::OtherServer; // the choice of the time before
    CEMailErrorDlg dialog(error, nullptr);
    EXPECT_TRUE(Radio(dialog, CEMailErrorDlg::IDC_OTHER_SERVER)->GetValue());
    EXPECT_TRUE(Edit(dialog, CEMailErrorDlg::IDC_SERVER)->IsEnabled());
    bool bothOff = false;
    const bool ok = RunWithInputSteps(dialog, [&] { return dialog.Run(error); }, {
        [&] { return ClickAtPoint(Radio(dialog, CEMailErrorDlg::IDC_TRY_AGAIN), wxPoint(8, 8)); },
        DialogStep([&] { return Radio(dialog, CEMailErrorDlg::IDC_TRY_AGAIN)->GetValue(); },
                   [&] {
                       // Trying again needs no value, so both boxes are closed.
                       bothOff = !Edit(dialog, CEMailErrorDlg::IDC_SERVER)->IsEnabled() &&
                                 !Edit(dialog, CEMailErrorDlg::IDC_SECONDS)->IsEnabled();
                       return std::string("key Escape");
                   }),
    });
    EXPECT_TRUE(bothOff);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error.choice, EMailErrorChoice::Skip);
    // The number behind the name is pinned too, so reordering the choices would be noticed.
    EXPECT_EQ(int(error.choice), 3);
}

// The first OK finds "soon" in the seconds box and is answered by a message, with the dialog still
// open. The second, after 5 was typed, closes it and gives 5000 ms. One message in all shows that
// a valid number raises none.
TEST(EMailErrorDlg, SecondsThatAreNoNumberKeepTheDialogOpen)
{
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return 1;
    };
    CMailServerError error = ServerError();
    CEMailErrorDlg dialog(error, nullptr);
    const bool ok = RunWithInputSteps(dialog, [&] { return dialog.Run(error); }, {
        [&] { return TypeInto(Edit(dialog, CEMailErrorDlg::IDC_SECONDS), "soon"); },
        [&] { return ClickCentreOf(dialog.FindWindow(wxID_OK)); },
        DialogStep([&] { return !shown.empty(); }, [&] { return TypeInto(Edit(dialog, CEMailErrorDlg::IDC_SECONDS), "5"); }),
        [&] { return ClickCentreOf(dialog.FindWindow(wxID_OK)); },
    });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("seconds"), std::string::npos);
    EXPECT_TRUE(ok);
    EXPECT_EQ(error.timeoutMs, 5000u);
}

// The frame only carries the input steps; the dialogs are asked for without a parent.
class PasswordDialog : public testing::Test
{
protected:
    void SetUp() override { m_anchor = new wxFrame(nullptr, wxID_ANY, "anchor"); }
    void TearDown() override { m_anchor->Destroy(); }
    wxFrame* m_anchor = nullptr;
};

// The password is typed without clicking a box first, so it arrives in the right field only if the
// dialog has set the focus itself. Return then confirms, but not before the remember box has
// really changed.
TEST_F(PasswordDialog, AKnownUserPutsTheFocusInThePasswordBox)
{
    CMailPasswordQuestion question;
    question.prompt = "Please enter user name and password to login to Home.";
    question.user = "me";
    question.remember = false;
    // 0 stands for no focused window, so it cannot be mistaken for one of the edit boxes.
    int focused = 0;
    std::string caption;
    const bool ok = RunWithInputSteps(*m_anchor, [&] { return AskUserAndPassword(question, nullptr); }, {
        [&] {
            caption = WxToCodePage(TopModalDialog()->GetTitle());
            focused = wxWindow::FindFocus() ? wxWindow::FindFocus()->GetId() : 0;
            return std::string("type --delay 20 'open sesame'");
        },
        [&] { return ClickAtPoint(TopModalDialog()->FindWindow(CdAskPOP3UserAndPassword::IDC_REMEMBER), wxPoint(8, 8)); },
        DialogStep(
            [] {
                // The condition may be asked when no dialog is up, so each lookup is checked
                // before it is used.
                wxDialog* top = TopModalDialog();
                auto* box = top ? dynamic_cast<wxCheckBox*>(top->FindWindow(CdAskPOP3UserAndPassword::IDC_REMEMBER)) : nullptr;
                return box && box->GetValue();
            },
            [] { return std::string("key Return"); }),
    });
    EXPECT_EQ(caption, "Specify the e-mail password");
    EXPECT_EQ(focused, CdString::IDC_EDIT2);
    EXPECT_TRUE(ok);
    EXPECT_EQ(question.user, "me");
    EXPECT_EQ(question.password, "open sesame");
    EXPECT_TRUE(question.remember);
}

// The typed name goes into the user box, as no user was given, and Escape drops it: user, password
// and remember flag all keep the values they came with.
TEST_F(PasswordDialog, WithoutAUserTheFocusIsInTheUserBoxAndCancelKeepsTheFields)
{
    CMailPasswordQuestion question;
    question.prompt = "Please enter user name and password.";
    question.password = "old";
    question.remember = true;
    int focused = 0;
    const bool ok = RunWithInputSteps(*m_anchor, [&] { return AskUserAndPassword(question, nullptr); }, {
        [&] {
            focused = wxWindow::FindFocus() ? wxWindow::FindFocus()->GetId() : 0;
            return std::string("type --delay 20 'someone'");
        },
        [] { return std::string("key Escape"); },
    });
    EXPECT_EQ(focused, CdString::IDC_EDIT1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(question.user, "");
    EXPECT_EQ(question.password, "old");
    EXPECT_TRUE(question.remember);
}

// ---- The choice list ----

CEMInfoList ThreeMessages()
{
    // The sizes are 2000, 4000 and 6000 bytes, which the list shows as 1 K, 3 K and 5 K, since
    // whole units of 1024 are counted and the rest is cut off.
    CEMInfoList list;
    for (int i = 1; i <= 3; ++i) {
        EMailMessageInfo info;
        info.key = "k" + std::to_string(i);
        info.number = i;
        info.size = uint32_t(i * 2000);
        info.sender = "sender" + std::to_string(i) + "@example.org";
        info.subject = "Subject " + std::to_string(i);
        list.push_back(info);
    }
    return list;
}

// The e-mail options under which a receive shows the choice list.
class CListingOptions : public IMailReceiveSettings
{
public:
    // A test changes the options member before it opens the list; the values are handed out when
    // they are asked for.
    CMailReceiveOptions GetOptions() override { return options; }
    CMailReceiveOptions options = [] {
        CMailReceiveOptions o;
        // Both flags are set, so every message is listed until a test switches the size rule on as
        // well.
        o.showHeaderBeforeDownloading = o.listAllMessagesBeforeDownloading = true;
        return o;
    }();
};

// Keeps the topics asked for in place of opening a help window.
class CRecordingHelp : public IHelpOpener
{
public:
    void OpenHelp(int topic) override { topics.push_back(topic); }
    std::vector<int> topics;
};

// Drives the choice list through its whole life. The test and the dialog share m_info: the dialog
// puts its answer there and the test reads it as the receive thread would. The list is not modal,
// so tests send their input one by one through Input and look at the controls in between.
class ChoiceList : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "main");
        wxTheApp->SetTopWindow(m_frame);
        m_frame->Show();
        // Clicks go to screen positions, so the frame has to be where the window manager puts it
        // before anything is measured.
        WaitUntilPlaced(m_frame);
        m_info = std::make_shared<CAskEMailListInfo>(ThreeMessages(), Account("Home"));
        // The pause is a counter, so the tests compare with its value from before the list was
        // opened and not with 0.
        m_pauseBefore = GetHousekeepingPause();
        g_bMessagesSkipped = false;
        theAppSettings.saveMailSorting = 0;
    }
    void TearDown() override
    {
        // A test that destroys the frame itself sets the pointer to null, and there is nothing
        // left to do here.
        if (m_frame)
            m_frame->Destroy();
        // Destroyed windows are deleted at idle time; these events let that happen before the
        // pause counter is checked.
        RunEventsFor(50);
        wxTheApp->SetTopWindow(nullptr);
        EXPECT_EQ(GetHousekeepingPause(), m_pauseBefore) << "the list gave the housekeeping timer back";
        g_bMessagesSkipped = false;
        theAppSettings.saveMailSorting = 0;
    }
    CEMailMessagesDialog* Open()
    {
        // Returns with the list still open, and gives null if none was opened, so callers assert
        // the result.
        ShowEMailMessagesList(m_info);
        CEMailMessagesDialog* dialog = GetOpenEMailList();
        if (dialog && WaitUntilPlaced(dialog))
            RunEventsFor(100);
        return dialog;
    }
    // Row i's middle, for a click.
    std::string ClickRow(CEMailMessagesDialog& dialog, long row, const std::string& click = "click 1")
    {
        // The rectangle is in the list's own coordinates and is asked for at each click, since
        // sorting moves lines between rows. 40 pixels from the left is enough to land in the
        // line's text.
        wxRect rect;
        dialog.GetListCtrl()->GetItemRect(row, rect);
        return ClickAtPoint(dialog.GetListCtrl(), wxPoint(rect.x + 40, rect.y + rect.height / 2), click);
    }
    // The middle of a column's header.
    std::string ClickHeader(CEMailMessagesDialog& dialog, int column)
    {
        // The header is a child window without an id known here, so it is found by its place:
        // among the children at the top edge, the one with the smallest height.
        wxListCtrl* list = dialog.GetListCtrl();
        wxWindow* header = nullptr;
        for (wxWindow* child : list->GetChildren())
            if (child->GetPosition().y == 0 && (!header || child->GetSize().y < header->GetSize().y))
                header = child;
        if (!header)
            return std::string();
        // Adds up the widths of the columns before the wanted one and goes half its own width
        // further: for column 2, columns 0 and 1 in full and half of column 2.
        int x = 0;
        for (int i = 0; i < column; ++i)
            x += list->GetColumnWidth(i);
        return ClickAtPoint(header, wxPoint(x + list->GetColumnWidth(column) / 2, header->GetSize().y / 2));
    }
    // A click waits out the double-click time of the one before, which would take it as its second.
    bool Input(const std::string& arguments)
    {
        // The wait is twice the double-click time plus 100 ms, so 400 ms gives 900 ms. Where the
        // system reports no time, wx returns -1, which is taken as 0. The clock starts at its
        // epoch, so the first click of a test does not wait.
        static const int doubleClick = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC);
        if (arguments.find("click") != std::string::npos)
            std::this_thread::sleep_until(m_lastClick + std::chrono::milliseconds(2 * std::max(doubleClick, 0) + 100));
        const bool ran = XDoTool(arguments);
        // Noted after the input was sent, for key input too, so the gap counts from the end of the
        // last action.
        m_lastClick = std::chrono::steady_clock::now();
        return ran && WaitForUiQuiet();
    }
    static int Image(CEMailMessagesDialog& dialog, long row)
    {
        // The mask says which part of the line is wanted; without it GetItem would not fill in the
        // image. -2 means the line could not be read, as -1 already means a line without an image.
        wxListItem item;
        item.SetId(row);
        item.SetMask(wxLIST_MASK_IMAGE);
        return dialog.GetListCtrl()->GetItem(item) ? item.GetImage() : -2;
    }
    static std::string Counter(CEMailMessagesDialog& dialog, int id)
    {
        // A missing counter gives an empty text, which equals none of the expected ones.
        auto* text = dynamic_cast<wxStaticText*>(dialog.FindWindow(id));
        return text ? text->GetLabel().utf8_string() : std::string();
    }
    static std::vector<std::string> Column(CEMailMessagesDialog& dialog, int column)
    {
        // Read in the order the rows are shown, so the result also tells how the list is sorted.
        std::vector<std::string> texts;
        for (long row = 0; row < dialog.GetListCtrl()->GetItemCount(); ++row)
            texts.push_back(dialog.GetListCtrl()->GetItemText(row, column).utf8_string());
        return texts;
    }

    wxFrame* m_frame = nullptr;
    std::shared_ptr<CAskEMailListInfo> m_info;
    CListingOptions m_options;
    // Puts m_options in place of the program's settings for the length of a test. It is declared
    // after m_options, so it is destroyed before the object it points to.
    CScopedHost<IMailReceiveSettings> m_optionsScope{MailProtocolsHost().receiveSettings, &m_options};
    int m_pauseBefore = 0;
    std::chrono::steady_clock::time_point m_lastClick;
};

// The marks go back with "Process messages"; the counters follow them, the delete counter bold
// red while above 0; an action without a selection asks for one. Skips and removals tell the end
// of the receive that messages were shown here.
TEST_F(ChoiceList, TheMarksGoBackWithProcessMessages)
{
    // Answers every message with OK and keeps its text, so the request for a selection does not
    // stop the test.
    CTestMessageHost messages;
    std::vector<std::string> shown;
    messages.showMessage = [&](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    CEMailMessagesDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Confirm loading of messages from Home");
    // The open list adds one to the pause; ending it must take exactly that one away again, as
    // checked below.
    EXPECT_EQ(GetHousekeepingPause(), m_pauseBefore + 1) << "an open prompt rests the housekeeping timer";
    EXPECT_EQ(Column(*dialog, 1), (std::vector<std::string>{"1 K", "3 K", "5 K"}));
    EXPECT_EQ(dialog->GetListCtrl()->GetItemText(0, 2), "Subject 1");
    EXPECT_EQ(Counter(*dialog, CEMailMessagesDialog::IDC_DOWNLOAD_COUNT), "Download: 3");
    wxWindow* deleteCounter = dialog->FindWindow(CEMailMessagesDialog::IDC_DELETE_COUNT);
    ASSERT_NE(deleteCounter, nullptr);
    // The colour is compared before any mark is set, since it depends on the count and here the
    // count is 0.
    EXPECT_EQ(deleteCounter->GetForegroundColour(), *wxBLACK);

    ASSERT_TRUE(Input(ClickRow(*dialog, 1)));
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(CEMailMessagesDialog::IDC_REMOVE))));
    ASSERT_TRUE(Input(ClickRow(*dialog, 2)));
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(CEMailMessagesDialog::IDC_SKIP))));
    // The image number shows the line's action: 0 download, 1 skip, 2 remove. The three counters
    // together always cover the three messages.
    EXPECT_EQ(Image(*dialog, 1), 2);
    EXPECT_EQ(Image(*dialog, 2), 1);
    EXPECT_EQ(Counter(*dialog, CEMailMessagesDialog::IDC_DOWNLOAD_COUNT), "Download: 1");
    EXPECT_EQ(Counter(*dialog, CEMailMessagesDialog::IDC_SKIP_COUNT), "Skip: 1");
    EXPECT_EQ(Counter(*dialog, CEMailMessagesDialog::IDC_DELETE_COUNT), "Delete: 1");
    EXPECT_EQ(deleteCounter->GetForegroundColour(), wxColour(255, 0, 0));
    EXPECT_EQ(deleteCounter->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);

    // Ctrl+click takes the only selected line out of the selection.
    ASSERT_TRUE(Input(ClickRow(*dialog, 2, "keydown ctrl click 1 keyup ctrl")));
    ASSERT_EQ(dialog->GetListCtrl()->GetSelectedItemCount(), 0);
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(CEMailMessagesDialog::IDC_DOWNLOAD))));
    EXPECT_EQ(shown, (std::vector<std::string>{"Please select a message in the list"}));
    EXPECT_EQ(Counter(*dialog, CEMailMessagesDialog::IDC_DOWNLOAD_COUNT), "Download: 1");

    // A wait of 0 only asks whether an answer is there and returns at once.
    EXPECT_FALSE(m_info->WaitForAnswer(0)) << "nothing is answered before the dialog ends";
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(wxID_OK))));
    // The answer exists as soon as the click has been handled; the dialog itself goes later, which
    // the end of this test waits for.
    ASSERT_TRUE(m_info->WaitForAnswer(0));
    EXPECT_EQ(m_info->GetResult(), 1);
    EXPECT_TRUE(g_bMessagesSkipped);
    EXPECT_EQ(GetHousekeepingPause(), m_pauseBefore);
    // Takes the list out with its marks, in the order the messages were given to the dialog.
    const CEMInfoList list = m_info->TakeList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].action, EMailMessageInfo::Download);
    EXPECT_EQ(list[1].action, EMailMessageInfo::RemoveFromServer);
    EXPECT_EQ(list[2].action, EMailMessageInfo::Skip);
    RunEventsUntil([] { return GetOpenEMailList() == nullptr; });
    EXPECT_EQ(GetOpenEMailList(), nullptr);
}

TEST_F(ChoiceList, DownloadingEverythingLeavesTheNoMessagesNoticeToTheReceive)
{
    CEMailMessagesDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(wxID_OK))));
    ASSERT_TRUE(m_info->WaitForAnswer(0));
    EXPECT_EQ(m_info->GetResult(), 1);
    // Every message stays on download, so the flag is not raised and the receive decides for
    // itself whether to say there were no messages.
    EXPECT_FALSE(g_bMessagesSkipped);
}

TEST_F(ChoiceList, CancelAnswersZero)
{
    CEMailMessagesDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(wxID_CANCEL))));
    ASSERT_TRUE(m_info->WaitForAnswer(0));
    // The result is what tells Cancel from OK; that an answer is there at all only means the list
    // has ended.
    EXPECT_EQ(m_info->GetResult(), 0);
    EXPECT_EQ(GetHousekeepingPause(), m_pauseBefore);
}

// With the big-message rule only the messages above the size are listed; the others come back
// with the receive's action.
TEST_F(ChoiceList, OnlyMessagesAboveTheSizeAreListed)
{
    m_options.options.showHeaderForBigMessages = true;
    // The sizes show as 1, 3 and 5 K, so a limit of 4 lists the third message alone, and row 0 of
    // the list is message 3.
    m_options.options.messageSizeToShowTitle = 4; // of 1, 3 and 5 K
    CEMailMessagesDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Column(*dialog, 0), (std::vector<std::string>{"sender3@example.org"}));
    EXPECT_EQ(Counter(*dialog, CEMailMessagesDialog::IDC_DOWNLOAD_COUNT), "Download: 1");
    ASSERT_TRUE(Input(ClickRow(*dialog, 0)));
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(CEMailMessagesDialog::IDC_SKIP))));
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(wxID_OK))));
    ASSERT_TRUE(m_info->WaitForAnswer(0));
    const CEMInfoList list = m_info->TakeList();
    // All three come back although one was listed: the two that were never shown keep Download,
    // and the skip made on row 0 is found at index 2.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].action, EMailMessageInfo::Download);
    EXPECT_EQ(list[1].action, EMailMessageInfo::Download);
    EXPECT_EQ(list[2].action, EMailMessageInfo::Skip);
}

// A click on a header sorts by its values (sizes as numbers) with the arrow of the direction; a
// second click reverses. A line marked after sorting is the message it shows.
TEST_F(ChoiceList, AHeaderClickSortsAndTheSecondReverses)
{
    CEMInfoList messages = ThreeMessages();
    // Chosen so that numbers and texts sort differently: as texts, "1200 K" would come before "90
    // K" and "900 K".
    messages[0].size = 1200 * 1024;
    messages[1].size = 900 * 1024;
    messages[2].size = 90 * 1024;
    // Replaces the fixture's messages before the list is opened, as the dialog takes what m_info
    // holds then.
    m_info = std::make_shared<CAskEMailListInfo>(messages, Account("Home"));
    CEMailMessagesDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    wxListCtrl* list = dialog->GetListCtrl();
    // -1 is wx's value for no sorted column: the list opens in the order of the messages.
    EXPECT_EQ(list->GetSortIndicator(), -1);
    ASSERT_TRUE(Input(ClickHeader(*dialog, 1)));
    EXPECT_EQ(Column(*dialog, 1), (std::vector<std::string>{"90 K", "900 K", "1200 K"}));
    EXPECT_EQ(list->GetSortIndicator(), 1);
    EXPECT_TRUE(list->IsAscendingSortIndicator());
    // The same column again turns the direction round, while another column, as below, starts
    // ascending anew.
    ASSERT_TRUE(Input(ClickHeader(*dialog, 1)));
    EXPECT_EQ(Column(*dialog, 1), (std::vector<std::string>{"1200 K", "900 K", "90 K"}));
    EXPECT_FALSE(list->IsAscendingSortIndicator());
    ASSERT_TRUE(Input(ClickHeader(*dialog, 2)));
    EXPECT_EQ(Column(*dialog, 2), (std::vector<std::string>{"Subject 1", "Subject 2", "Subject 3"}));
    EXPECT_EQ(list->GetSortIndicator(), 2);
    EXPECT_TRUE(list->IsAscendingSortIndicator()) << "another column starts ascending";
    ASSERT_TRUE(Input(ClickHeader(*dialog, 2)));
    EXPECT_EQ(Column(*dialog, 2), (std::vector<std::string>{"Subject 3", "Subject 2", "Subject 1"}));

    // The top line is the third message now.
    ASSERT_TRUE(Input(ClickRow(*dialog, 0)));
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(CEMailMessagesDialog::IDC_REMOVE))));
    // Row 0 shows the third message and row 2 the first. The mark appears on the row clicked, and
    // the answer must carry it at index 2.
    EXPECT_EQ(Image(*dialog, 0), 2);
    EXPECT_EQ(Image(*dialog, 2), 0);
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(wxID_OK))));
    ASSERT_TRUE(m_info->WaitForAnswer(0));
    const CEMInfoList answered = m_info->TakeList();
    ASSERT_EQ(answered.size(), 3u);
    EXPECT_EQ(answered[0].key, "k1") << "the answer keeps the server's order";
    EXPECT_EQ(answered[0].action, EMailMessageInfo::Download);
    EXPECT_EQ(answered[2].action, EMailMessageInfo::RemoveFromServer);
}

// Select All selects every line; the right-click menu then offers the actions with the first
// line's shown as the default, and its choice marks the whole selection.
TEST_F(ChoiceList, SelectAllAndTheRightClickMenuMarkEveryLine)
{
    CEMailMessagesDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // The right click below falls on a line that is already selected, and it must not reduce the
    // selection to that line.
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(CEMailMessagesDialog::IDC_SELECT_ALL))));
    EXPECT_EQ(dialog->GetListCtrl()->GetSelectedItemCount(), 3);

    std::vector<std::string> labels;
    // The popup runs its own loop while it is open, so the click and the keys are given as steps;
    // the second waits until the menu is on the screen.
    std::vector<DialogStep> steps{ClickRow(*dialog, 1, "click 3"),
                                  DialogStep(OwnPopupShown, [&] {
                                      if (wxMenu* menu = dialog->GetPopupMenu())
                                          for (wxMenuItem* item : menu->GetMenuItems()) {
                                              // The bold default is not part of the wx item's
                                              // text, so the label is read from the GTK widget,
                                              // where the default shows as markup in b tags. An
                                              // entry without a label is noted as "?", so the
                                              // comparison fails without a crash.
                                              GtkWidget* widget = item->GetMenuItem();
                                              GtkWidget* label = widget ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
                                              labels.push_back(label && GTK_IS_LABEL(label)
                                                                   ? gtk_label_get_label(GTK_LABEL(label))
                                                                   : "?");
                                          }
                                      // Three times Down reaches the third entry, Remove, from a
                                      // menu with nothing highlighted.
                                      return std::string("key Down Down Down Return");
                                  })};
    // Waits on the dialog's own counts, not on the menu closing, since the marks are set after the
    // choice is made.
    EXPECT_TRUE(RunStepsUntil(steps, [&] {
        return dialog->GetChoiceList().Count(EMailMessageInfo::RemoveFromServer) == 3;
    })) << "the menu's Remove did not mark the lines";
    EXPECT_EQ(labels, (std::vector<std::string>{"Skip", "<b>Download</b>", "Remove"}))
        << "the action of the first selected line is the default";
    for (long row = 0; row < 3; ++row)
        EXPECT_EQ(Image(*dialog, row), 2) << row;
    EXPECT_EQ(Counter(*dialog, CEMailMessagesDialog::IDC_DELETE_COUNT), "Delete: 3");

    // Now the first line's action is the removal: the menu's default follows it.
    labels.clear();
    // The second menu opens on row 0 and one Down picks Skip. All three lines must change again,
    // so the selection has to outlast the first choice.
    steps = {ClickRow(*dialog, 0, "click 3"), DialogStep(OwnPopupShown, [&] {
                 if (wxMenu* menu = dialog->GetPopupMenu())
                     for (wxMenuItem* item : menu->GetMenuItems()) {
                         GtkWidget* label = gtk_bin_get_child(GTK_BIN(item->GetMenuItem()));
                         labels.push_back(gtk_label_get_label(GTK_LABEL(label)));
                     }
                 return std::string("key Down Return");
             })};
    EXPECT_TRUE(RunStepsUntil(steps, [&] { return dialog->GetChoiceList().Count(EMailMessageInfo::Skip) == 3; }));
    EXPECT_EQ(labels, (std::vector<std::string>{"Skip", "Download", "<b>Remove</b>"}));
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(wxID_CANCEL))));
}

// A transfer aborted while the right-click menu is open ends the list; the menu's close then
// reaches no dialog.
TEST_F(ChoiceList, AnAbortWhileTheMenuIsOpenEndsTheList)
{
    // Ends the list from inside a step, with its popup still open; the Escape that follows closes
    // the menu when the list has already been ended.
    CEMailMessagesDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    const std::vector<DialogStep> steps{ClickRow(*dialog, 1, "click 3"), DialogStep(OwnPopupShown, [] {
                                            EndOpenEMailList();
                                            return std::string("key Escape");
                                        })};
    // Waits for both: the menu closed and the answer given. Asking for one alone could end the
    // test halfway through.
    EXPECT_TRUE(RunStepsUntil(steps, [&] { return !OwnPopupShown() && m_info->WaitForAnswer(0); }));
    EXPECT_EQ(m_info->GetResult(), 0);
    EXPECT_EQ(GetOpenEMailList(), nullptr);
    RunEventsFor(100); // the dialog goes at idle time
}

// The box shows SaveMailSorting; "Process messages" stores it, Cancel does not.
TEST_F(ChoiceList, TheLogBoxIsStoredByProcessMessagesOnly)
{
    // Both rounds must end with 1 stored. With OK the setting starts at 0 and the click ticks the
    // box; with Cancel it starts at 1 and the click clears the box, which must have no effect.
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "Process messages" : "Cancel");
        theAppSettings.saveMailSorting = accept ? 0 : 1;
        // A new object per round, since the one before has been answered and WaitForAnswer would
        // succeed on it at once.
        m_info = std::make_shared<CAskEMailListInfo>(ThreeMessages(), Account("Home"));
        CEMailMessagesDialog* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(CEMailMessagesDialog::IDC_LOG_LOCATION));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetValue(), !accept);
        EXPECT_EQ(box->GetLabel(), "Log received e-mail location in the Outline");
        ASSERT_TRUE(Input(ClickCentreOf(box)));
        EXPECT_EQ(box->GetValue(), accept);
        ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(accept ? wxID_OK : wxID_CANCEL))));
        ASSERT_TRUE(m_info->WaitForAnswer(0));
        EXPECT_EQ(theAppSettings.saveMailSorting, 1) << "stored on OK, kept on Cancel";
        // The next round opens a list of its own, so this one must have ended before.
        RunEventsUntil([] { return GetOpenEMailList() == nullptr; });
    }
}

TEST_F(ChoiceList, HelpOpensTheTopicOfSendingAndReceiving)
{
    CRecordingHelp help;
    // Stands in for the program's help while the test runs; help is declared first so that it
    // outlives this scope.
    CScopedHost<IHelpOpener> scope(FoundationHost().help, &help);
    CEMailMessagesDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(CEMailMessagesDialog::IDC_HELP))));
    EXPECT_EQ(help.topics, (std::vector<int>{211}));
    // Help leaves the list open, so it still has to be closed here.
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(wxID_CANCEL))));
}

// The mail rules' advice as a test sets it: by sender.
class CScriptedAdvice : public IEMailListAdvice
{
public:
    // Decides whether the dialog offers advice at all; the test without filters turns it off.
    bool FiltersInUse() override { return inUse; }
    int Advise(const std::string& sender, const std::string&) override
    {
        // Counts every question, so tests can tell that a line was not asked about, which the
        // returned value alone would not show.
        ++asked;
        // A sender not in the map gives NoAdvice, a value of its own, so the dialog can tell no
        // advice from an advice to download.
        const auto found = bySender.find(sender);
        return found == bySender.end() ? EMailMessageInfo::NoAdvice : found->second;
    }
    bool inUse = true;
    std::map<std::string, int> bySender;
    int asked = 0;
};

TEST_F(ChoiceList, WithoutFiltersInUseThereIsNoAdvice)
{
    CScriptedAdvice advice;
    // Has to be set before Open, as the buttons are shown or hidden when the dialog is built.
    advice.inUse = false;
    CScopedHost<IEMailListAdvice> scope(MailProtocolsHost().listAdvice, &advice);
    CEMailMessagesDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->FindWindow(CEMailMessagesDialog::IDC_ADVISE)->IsShown());
    EXPECT_FALSE(dialog->FindWindow(CEMailMessagesDialog::IDC_ACCEPT)->IsShown());
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(wxID_CANCEL))));
    EXPECT_EQ(advice.asked, 0);
}

// Advise colours the lines by their advice; a line the user changes after it is bold in the colour
// of its action and Accept leaves it; Accept gives the others their advice, download without one.
TEST_F(ChoiceList, AdviseColoursTheLinesAndAcceptTakesTheAdviceOfTheUndecided)
{
    CScriptedAdvice advice;
    // The second sender is left out on purpose, so the test covers a line the rules say nothing
    // about.
    advice.bySender = {{"sender1@example.org", EMailMessageInfo::AdviseRemove},
                       {"sender3@example.org", EMailMessageInfo::AdviseRemove}};
    CScopedHost<IEMailListAdvice> scope(MailProtocolsHost().listAdvice, &advice);
    CEMailMessagesDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    wxListCtrl* list = dialog->GetListCtrl();
    wxWindow* adviseButton = dialog->FindWindow(CEMailMessagesDialog::IDC_ADVISE);
    wxWindow* acceptButton = dialog->FindWindow(CEMailMessagesDialog::IDC_ACCEPT);
    ASSERT_TRUE(adviseButton && acceptButton);
    EXPECT_TRUE(adviseButton->IsShown());
    EXPECT_FALSE(acceptButton->IsShown());
    // Bold marks a line as decided, by the user or by Accept; an advice alone does not make it
    // bold.
    auto bold = [&](long row) { return list->GetItemFont(row).GetWeight() == wxFONTWEIGHT_BOLD; };
    for (long row = 0; row < 3; ++row) {
        EXPECT_EQ(list->GetItemTextColour(row), *wxBLACK) << "black before an advice";
        EXPECT_FALSE(bold(row));
    }

    // One question per line makes three, and Accept appears only now that there is something to
    // accept.
    ASSERT_TRUE(Input(ClickCentreOf(adviseButton)));
    EXPECT_EQ(advice.asked, 3);
    EXPECT_TRUE(acceptButton->IsShown());
    EXPECT_EQ(list->GetItemTextColour(0), wxColour(139, 0, 0));
    EXPECT_EQ(list->GetItemTextColour(1), wxColour(255, 140, 0));
    EXPECT_EQ(list->GetItemTextColour(2), wxColour(139, 0, 0));
    EXPECT_EQ(Image(*dialog, 0), 0) << "an advice changes no action";

    ASSERT_TRUE(Input(ClickRow(*dialog, 0)));
    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(CEMailMessagesDialog::IDC_SKIP))));
    EXPECT_EQ(list->GetItemTextColour(0), wxColour(0, 0, 255));
    EXPECT_TRUE(bold(0));
    EXPECT_FALSE(bold(1));

    ASSERT_TRUE(Input(ClickCentreOf(acceptButton)));
    EXPECT_EQ(Image(*dialog, 0), 1);
    EXPECT_EQ(Image(*dialog, 1), 0);
    EXPECT_EQ(Image(*dialog, 2), 2);
    EXPECT_EQ(Counter(*dialog, CEMailMessagesDialog::IDC_DOWNLOAD_COUNT), "Download: 1");
    EXPECT_EQ(Counter(*dialog, CEMailMessagesDialog::IDC_SKIP_COUNT), "Skip: 1");
    EXPECT_EQ(Counter(*dialog, CEMailMessagesDialog::IDC_DELETE_COUNT), "Delete: 1");
    EXPECT_EQ(list->GetItemTextColour(1), wxColour(0, 100, 0));
    EXPECT_EQ(list->GetItemTextColour(2), wxColour(255, 0, 0));
    for (long row = 0; row < 3; ++row)
        EXPECT_TRUE(bold(row)) << row;
    // Decided lines take no later advice.
    ASSERT_TRUE(Input(ClickCentreOf(adviseButton)));
    // Still 3 after another click: with every line decided, no sender is asked about again.
    EXPECT_EQ(advice.asked, 3);

    ASSERT_TRUE(Input(ClickCentreOf(dialog->FindWindow(wxID_OK))));
    ASSERT_TRUE(m_info->WaitForAnswer(0));
    EXPECT_EQ(m_info->GetResult(), 1);
    const CEMInfoList answered = m_info->TakeList();
    ASSERT_EQ(answered.size(), 3u);
    EXPECT_EQ(answered[0].action, EMailMessageInfo::Skip);
    EXPECT_EQ(answered[1].action, EMailMessageInfo::Download);
    EXPECT_EQ(answered[2].action, EMailMessageInfo::RemoveFromServer);
}

// The receive thread's side: waits in slices until answered or aborted, then lets go of its share.
std::thread WaitingReceiveThread(std::shared_ptr<CAskEMailListInfo> info, std::atomic<int>& result)
{
    // The share is moved into the thread, and the lambda is mutable so that it can let go of it at
    // the end. result is taken by reference and must outlive the thread, which the tests ensure by
    // joining it.
    return std::thread([info = std::move(info), &result]() mutable {
        while (!info->WaitForAnswer(20))
            if (MailAbortRequested)
                break;
        // Asks once more after the loop, since an abort can end the list with an answer. -1 means
        // there was none; the tests start with -2, so a thread that has not finished can be told
        // apart.
        result = info->WaitForAnswer(0) ? info->GetResult() : -1;
        info.reset();
    });
}

TEST_F(ChoiceList, AbortedTransferEndsTheOpenListAndTheThreadStopsWaiting)
{
    ShowEMailMessagesList(m_info);
    ASSERT_NE(GetOpenEMailList(), nullptr);
    std::atomic<int> result{-2};
    std::thread receive = WaitingReceiveThread(m_info, result);
    // Drops the test's share, so that the object is held by the thread and the dialog only, as in
    // a real receive.
    m_info.reset();
    // The abort is meant for a running receive, so the flag is up for the length of the call.
    g_bReceivingMail = true;
    AbortMailTransfers();
    g_bReceivingMail = false;
    // Joined before the abort flag is cleared, because the thread's loop reads that flag; clearing
    // it earlier could take away the thread's reason to stop.
    receive.join();
    MailAbortRequested = false;
    EXPECT_EQ(result, 0) << "the list ended as cancelled";
    EXPECT_EQ(GetOpenEMailList(), nullptr);
    RunEventsFor(100); // the dialog goes at idle time, after the thread let go
}

TEST_F(ChoiceList, TheMainWindowClosingWhileTheListIsOpenFreesItOnce)
{
    ShowEMailMessagesList(m_info);
    ASSERT_NE(GetOpenEMailList(), nullptr);
    std::atomic<int> result{-2};
    std::thread receive = WaitingReceiveThread(m_info, result);
    m_info.reset();
    // The window and its children go; the list answers from its destructor.
    m_frame->Destroy();
    // Tells TearDown that the frame is gone, so that it is not destroyed a second time.
    m_frame = nullptr;
    // The frame is deleted while events run, so the answer arrives during this wait; joining first
    // would block the very thread that has to delete it.
    EXPECT_TRUE(RunEventsUntil([&] { return result != -2; }));
    receive.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GetOpenEMailList(), nullptr);
}

// ---- Progress ----

TEST(EMailProgress, CounterPercentCancelAndAutoShowBox)
{
    CEMailProgress progress(CEMailProgress::Receiving);
    progress.SetTitle("messages for Home");
    // Two messages with 4000 bytes in all: 500 received bytes are 12.5 percent, cut to 12, and the
    // first message complete with 1000 bytes makes 25.
    progress.SetTotals(2, 4000);
    progress.SetCurrentMessage(1, 1000, {"From: a", "Subject: b", "", ""});
    progress.AddBytes(500);
    CProgressManager::CState state = progress.GetState();
    EXPECT_EQ(CProgressManager::CounterText(state), "(1 of 2)");
    EXPECT_EQ(CProgressManager::Percent(state), 12);
    progress.EndCurrentMessage();
    EXPECT_EQ(CProgressManager::Percent(progress.GetState()), 25);
    // Takes away more than there is. The total stops at 0 and does not wrap round to a huge
    // unsigned number, and the percentage of a zero total is 0.
    progress.AddToTotals(-1, -8000);
    EXPECT_EQ(progress.GetState().totalBytes, 0u);
    EXPECT_EQ(CProgressManager::Percent(progress.GetState()), 0);

    theAppSettings.autoShowReceivingProgress = 0;
    progress.Show(false);
    ASSERT_NE(progress.GetWindow(), nullptr);
    ASSERT_TRUE(WaitUntilPlaced(progress.GetWindow()));
    EXPECT_TRUE(progress.IsShown());
    wxWindow* box = nullptr;
    wxWindow* cancel = nullptr;
    // The controls are children of the window's first child, not of the window itself, so the
    // search goes one level down.
    for (wxWindow* child : progress.GetWindow()->GetChildren().front()->GetChildren()) {
        if (dynamic_cast<wxCheckBox*>(child))
            box = child;
        if (child->GetId() == wxID_CANCEL)
            cancel = child;
    }
    ASSERT_TRUE(box && cancel);
    // Cleared first, so that a flag set by an earlier test cannot pass for the effect of the
    // Cancel click.
    MailAbortRequested = false;
    // Aimed at the tick box near the left edge, half way down. The setting changes with the click
    // itself, as there is no OK in this window.
    ASSERT_TRUE(XDoTool(ClickAtPoint(box, wxPoint(8, box->GetSize().y / 2))));
    EXPECT_TRUE(RunEventsUntil([] { return theAppSettings.autoShowReceivingProgress == 1; }));
    ASSERT_TRUE(XDoTool(ClickCentreOf(cancel)));
    EXPECT_TRUE(RunEventsUntil([] { return MailAbortRequested.load(); }));
    // The flag and the setting are global, and leaving them changed would reach into the tests
    // that follow.
    MailAbortRequested = false;
    theAppSettings.autoShowReceivingProgress = 0;
    progress.Hide();
    EXPECT_FALSE(progress.IsShown());
}

TEST(EMailProgress, ByteTextsInBytesAndK)
{
    struct Case
    {
        uint64_t done, total;
        const char* text;
        int percent;
    };
    // Totals below 1024 are given in bytes, larger ones in K with both numbers cut down. The
    // percentage comes from the bytes, not from the K shown: 512 of 1024 reads "0 of 1 K" but is
    // 50%, and one byte short of 2000000 shows equal numbers with 99%. The last case needs more
    // than 32 bits.
    const Case cases[] = {
        {0, 0, "0 of 0 bytes (0%)", 0},
        {0, 1023, "0 of 1,023 bytes (0%)", 0},
        {1023, 1023, "1,023 of 1,023 bytes (100%)", 100},
        {512, 1024, "0 of 1 K (50%)", 50},
        {1234567, 2000000, "1,205 of 1,953 K (61%)", 61},
        {1999999, 2000000, "1,953 of 1,953 K (99%)", 99},
        {uint64_t(3) << 30, uint64_t(4) << 30, "3,145,728 of 4,194,304 K (75%)", 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int percent = -1;
        EXPECT_EQ(CProgressManager::FormatByteProgress(c.done, c.total, &percent), c.text);
        EXPECT_EQ(percent, c.percent);
    }
}

// The receive thread's counts reach the window's byte texts through the installed receive events;
// a hidden window shows the count that came meanwhile as soon as it is shown again.
TEST(EMailProgress, TheWindowShowsTheBytesOfTheMessageAsTheyCome)
{
    InstallMailProtocolsWindows();
    IMailReceiveEvents& events = MailProtocolsHost().receiveEvents.Get();
    // The progress object is global, so it is cleared before use and again at the end.
    g_ReceiveProgress.Reset();
    g_ReceiveProgress.SetTotals(2, 3000000);
    g_ReceiveProgress.Show(false);
    wxWindow* window = g_ReceiveProgress.GetWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitUntilPlaced(window));
    // 1319 is the text for the current message and 1320 the one for the whole receive; both must
    // be static texts for the cast to succeed.
    auto* message = dynamic_cast<wxStaticText*>(window->FindWindow(1319));
    auto* overall = dynamic_cast<wxStaticText*>(window->FindWindow(1320));
    ASSERT_TRUE(message && overall);
    // Makes the calls on a thread of their own and waits for it to end, so all counts are in
    // before the window's events run again.
    auto onWorker = [](const std::function<void()>& call) { std::thread(call).join(); };
    onWorker([&] {
        events.SetCurrentMessage(1, 1000000, "a@example.org", "first");
        events.AddMessageBytes(1000000, false);
        events.EndCurrentMessage();
        events.SetCurrentMessage(2, 2000000, "a@example.org", "second");
        events.AddMessageBytes(1000000, false);
        events.AddMessageBytes(234567, false);
    });
    // Message 2 has 1,000,000 + 234,567 bytes of 2,000,000, which is 1,205 of 1,953 K. Together
    // with the finished message 1 that is 2,234,567 of 3,000,000 bytes, or 2,182 of 2,929 K and
    // 74%.
    EXPECT_TRUE(RunEventsUntil([&] { return message->GetLabel() == "1,205 of 1,953 K (61%)"; }))
        << message->GetLabel();
    EXPECT_EQ(overall->GetLabel(), "2,182 of 2,929 K (74%)");

    g_ReceiveProgress.Hide();
    // The missing 765,433 bytes bring message 2 to exactly 2,000,000 while nobody can see the
    // window.
    onWorker([&] { events.AddMessageBytes(765433, false); });
    // The redraw the worker posted has come and gone.
    bool flushed = false;
    // Posted after the worker's redraw, so once this has run, that redraw has had its turn as
    // well.
    PostToUiThread([&] { flushed = true; });
    ASSERT_TRUE(RunEventsUntil([&] { return flushed; }));
    EXPECT_EQ(message->GetLabel(), "1,205 of 1,953 K (61%)") << "a hidden window is not written";
    g_ReceiveProgress.Show(false);
    // No events run between Show and this line, so showing the window has to write the texts
    // itself.
    EXPECT_EQ(message->GetLabel(), "1,953 of 1,953 K (100%)");
    EXPECT_EQ(overall->GetLabel(), "2,929 of 2,929 K (100%)");
    g_ReceiveProgress.Hide();
    g_ReceiveProgress.Reset();
}

// ---- The end of a receive ----

class ReceiveEnd : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallMailProtocolsWindows();
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return 1;
        };
    }
    void TearDown() override
    {
        // The receive thread is finished before the accounts are cleared, as it may still be
        // working with them.
        JoinReceiveThread();
        g_pMailAccounts.Clear();
    }
    void OneAccount(const std::string& server, uint16_t port, bool included)
    {
        auto account = std::make_unique<CMailAccount>();
        account->m_strName = "Home";
        account->m_strPOP3Server = server;
        account->m_nPOP3Port = port;
        // Two seconds instead of a long wait, in case a server does not answer at all.
        account->m_nTimeout = 2000;
        account->m_nIncludeIntoReceiveAll = included ? 1 : 0;
        std::vector<std::unique_ptr<CMailAccount>> accounts;
        accounts.push_back(std::move(account));
        // Index 0 makes the single account the default; without a default the command would not be
        // taken.
        g_pMailAccounts.Replace(std::move(accounts), 0);
    }
    // Receive All, and the events until the receive has ended and the request is cleared.
    void ReceiveAll()
    {
        ASSERT_TRUE(OnDeliverEMailNow(kReceiveAll));
        EXPECT_TRUE(IsSendAndReceivePending());
        // The request is cleared while this thread handles events, so they have to run here;
        // joining first would wait without letting that happen. The limit is 20 seconds.
        EXPECT_TRUE(RunEventsUntil([] { return !IsSendAndReceivePending(); }, 20000));
        JoinReceiveThread();
        // Messages posted at the very end still arrive in shown, so a second notice would be
        // caught too.
        RunEventsFor(50);
    }

    CTestMessageHost m_messages;
    std::vector<std::string> shown;
};

// The account is left out of Receive All, so the run has no server to ask and ends without new
// mail. The comparison with a list of one text also fails if the notice comes twice.
TEST_F(ReceiveEnd, ReceiveAllWithNothingNewSaysSoOnce)
{
    OneAccount("127.0.0.1", 9, false);
    ReceiveAll();
    EXPECT_EQ(shown, std::vector<std::string>{"You have no messages."});
}

// A server that cannot be reached: the error (skipped) is reported, never "You have no messages.".
class SkippingPrompts : public IMailPrompts
{
public:
    // Returns true with Skip, as if the user had confirmed that choice, so the receive goes on to
    // its end without a dialog.
    bool RunEMailErrorDialog(CMailServerError& error) override
    {
        ++asked;
        error.choice = EMailErrorChoice::Skip;
        return true;
    }
    // Atomic, so the count can be raised on one thread and read on another.
    std::atomic<int> asked{0};
};

TEST_F(ReceiveEnd, AFailedReceiveAllNeverSaysThereAreNoMessages)
{
    SkippingPrompts prompts;
    CScopedHost<IMailPrompts> scope(MailProtocolsHost().prompts, &prompts);
    OneAccount("127.0.0.1", 9, true); // nothing listens on the discard port
    ReceiveAll();
    // Exactly one question: the account was tried, and Skip did not lead to a second attempt.
    EXPECT_EQ(prompts.asked, 1);
    for (const std::string& text : shown)
        EXPECT_NE(text, "You have no messages.");
}

TEST_F(ReceiveEnd, WithoutADefaultAccountTheCommandIsNotHandled)
{
    // With no account there is no default either, so the command must be declined and leave no
    // request pending that nothing would clear.
    g_pMailAccounts.Clear();
    EXPECT_FALSE(OnDeliverEMailNow(kReceiveAll));
    EXPECT_FALSE(IsSendAndReceivePending());
}

} // namespace
