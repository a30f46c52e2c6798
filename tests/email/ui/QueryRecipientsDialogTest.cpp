// The recipient chooser under X over real Deliveries: a typed address sent to To twice, a group
// that disables Cc and Bcc, clicks on the column heads, Delete then Cancel, and OK filling the
// e-mail's fields; by real clicks and keys.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "deliveries_news/SortingFixture.h"
#include "email/AddressBook.h"
#include "email/EMailInstall.h"
#include "email/HeaderVisibility.h"
#include "email/RecipientChooser.h"
#include "email/ui/QueryRecipientsDialog.h"
#include "platform/ui/WxText.h"
#include "support/DialogSteps.h"
#include "support/FieldHostAnswers.h"

namespace {

// The fixture's group and the Cc check in the first test both get their reference text from here,
// so the expected value follows the production format instead of a literal.
std::string Ref(const std::string& name, const std::string& address)
{
    return BuildRecipientReference(name, "", address, nullptr);
}

// Looked up afresh on each call, because the steps run while dialogs open and close. The cast
// gives null when no modal dialog is up, and also while the search dialog lies on top of the
// chooser.
CQueryRecipientsDialog* Chooser() { return dynamic_cast<CQueryRecipientsDialog*>(TopModalDialog()); }

wxWindow* Control(int id) { return Chooser() ? Chooser()->FindWindow(id) : nullptr; }

// Saves a picture of the whole X screen into the folder named by KV_SHOT; without that variable
// nothing is run.
void Shot(const char* name)
{
    if (const char* folder = std::getenv("KV_SHOT"))
        std::system((std::string("import -window root ") + folder + "/" + name + ".png").c_str());
}

// Sets up an address book of three people and one group for the chooser to list, and puts the
// global sort order back afterwards.
class QueryRecipientsDialogTest : public SortingTest
{
protected:
    void SetUp() override
    {
        SortingTest::SetUp();
        InstallEMailWindows();
        // The order is a global setting that clicks on the heads change. Starting from 0 lets the
        // sort test wait for the exact values 1, 4 and 5.
        m_sortOrder = theAppSettings.abSortingOrder;
        theAppSettings.abSortingOrder = 0;
        // The names and addresses are picked to sort differently: by last name Carl Adams leads,
        // while by address his "zz" puts him behind Ann and Bob.
        AddBookDelivery("Ann Lee", "ann@example.org");
        bob = AddBookDelivery("Bob Stone", "bob@example.org");
        AddBookDelivery("Carl Adams", "zz@example.org");
        auto* group = new CGroupDeliveryData("Friends");
        group->SetCaption("Friends");
        group->m_recipients = Ref("Ann Lee", "ann@example.org");
        // The flag is what lists an entry in the address book, for a group as well as for a
        // person.
        group->m_flags |= CDeliveryData::FlagAddressBook;
        group->EnterMailRules();
        ASSERT_GE(root->AppendChild(group), 0);
        // RunWithInputSteps needs a live window to work from; this empty frame serves all the
        // tests of the fixture.
        anchor = new wxFrame(nullptr, wxID_ANY, "Korvane");
    }
    void TearDown() override
    {
        // wxWidgets wants top-level windows closed with Destroy, not delete, as events for them
        // may still be pending.
        anchor->Destroy();
        theAppSettings.abSortingOrder = m_sortOrder;
        // These hosts are reached through global accessors, so anything left installed would carry
        // over into the next test.
        AddressBookHost().chooser.Uninstall();
        AddressBookHost().deliveries.Uninstall();
        EMailHost().confirmationPrompt.Uninstall();
        SortingTest::TearDown();
    }
    // A plain AddDelivery makes a delivery that the address book does not show; the search test
    // uses that for Dora Lee.
    CDeliveryData* AddBookDelivery(const std::string& name, const std::string& address)
    {
        CDeliveryData* delivery = AddDelivery(root, name, address);
        delivery->m_flags |= CDeliveryData::FlagAddressBook;
        return delivery;
    }

    static wxListCtrl* BookList() { return Chooser() ? Chooser()->GetBookList() : nullptr; }
    // Gives -1 when the list cannot be reached, so a step waiting for a count of 0 is not
    // satisfied by a closed dialog.
    static long CountOf(int id)
    {
        auto* list = dynamic_cast<wxListCtrl*>(Control(id));
        return list ? list->GetItemCount() : -1;
    }
    // Names in the order of the rows on screen, which is what the sort test compares. Without a
    // chooser the result is empty, and RowOf then gives -1.
    static std::vector<std::string> BookNames()
    {
        std::vector<std::string> names;
        if (wxListCtrl* list = BookList())
            for (long i = 0; i < list->GetItemCount(); ++i)
                names.push_back(WxToCodePage(list->GetItemText(i, 0)));
        return names;
    }
    static long RowOf(const std::string& name)
    {
        const std::vector<std::string> names = BookNames();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return long(i);
        return -1;
    }
    // A click on the row of the correspondent (Ctrl held adds it to the selection).
    static std::string ClickRow(const std::string& name, const char* click = "click 1")
    {
        wxListCtrl* list = BookList();
        wxRect rect;
        // A row that cannot be found gets Escape instead of a click at a meaningless point.
        if (!list || !list->GetItemRect(RowOf(name), rect))
            return "key Escape";
        // Aims 30 pixels in from the left edge at half the row's height: a row at y 40 that is 20
        // high is clicked at y 50.
        return ClickAtPoint(list, wxPoint(rect.x + 30, rect.y + rect.height / 2), click);
    }
    // A click on the head of column 0 ("Name") or 1 ("E-Mail Address").
    static std::string ClickHead(int column)
    {
        wxListCtrl* list = BookList();
        int header = 0;
        // The head is a child window of the list and is known here by its shape: at the very top,
        // lower than 60 pixels and wider than 50.
        for (wxWindow* child : list->GetChildren())
            if (child->GetPosition().y == 0 && child->GetSize().y < 60 && child->GetSize().x > 50)
                header = child->GetSize().y;
        // Middle of the column: with widths 200 and 100, column 0 is clicked at x 100 and column 1
        // at 200 + 50 = 250.
        const int x = column == 0 ? list->GetColumnWidth(0) / 2 : list->GetColumnWidth(0) + list->GetColumnWidth(1) / 2;
        return ClickAtPoint(list, wxPoint(x, header / 2));
    }
    static bool Selected(const std::string& name)
    {
        const long row = RowOf(name);
        // The row is tested first, so a missing name or a missing chooser ends here with false
        // before BookList is used.
        return row >= 0 && BookList()->GetItemState(row, wxLIST_STATE_SELECTED);
    }

    wxFrame* anchor = nullptr;
    // Kept so that the delete test can look at his address book flag after the dialog has closed.
    CDeliveryData* bob = nullptr;

private:
    int m_sortOrder = 0;
};

TEST_F(QueryRecipientsDialogTest, PicksGoToTheListsAndOkFillsTheFields)
{
    CEMailData* mail = AddEMail(false);
    auto typeAddress = [] { return std::string("type new@example.net"); };
    // The chooser blocks in its modal loop while the steps feed it input in order. A step with two
    // functions waits until the first one holds before it sends the input of the second; a step
    // with one has no condition of its own.
    const bool chosen = RunWithInputSteps(*anchor, [&] { return ChooseEMailRecipients(mail); }, {
        DialogStep([] { return Chooser() != nullptr; }, [] { return ClickCentreOf(Control(CQueryRecipientsDialog::IDC_ADDRESS)); }),
        DialogStep(typeAddress),
        DialogStep([] { return ClickCentreOf(Control(CQueryRecipientsDialog::IDC_TO)); }),
        DialogStep([] { return CountOf(CQueryRecipientsDialog::IDC_TO_LIST) == 1; },
                   [] { return ClickCentreOf(Control(CQueryRecipientsDialog::IDC_ADDRESS)); }),
        DialogStep(typeAddress),
        DialogStep([] { return ClickCentreOf(Control(CQueryRecipientsDialog::IDC_TO)); }),
        // A group disables Cc and Bcc.
        DialogStep([] { return ClickRow("Friends"); }),
        DialogStep([] { return Selected("Friends") && !Control(CQueryRecipientsDialog::IDC_CC)->IsEnabled(); },
                   [] {
                       // Checked only now because the click on Friends came after the second click
                       // on To: once Friends is selected, that earlier click has been handled.
                       EXPECT_EQ(CountOf(CQueryRecipientsDialog::IDC_TO_LIST), 1) << "To-> twice gave one entry";
                       EXPECT_FALSE(Control(CQueryRecipientsDialog::IDC_BCC)->IsEnabled());
                       Shot("chooser-group");
                       return ClickCentreOf(Control(CQueryRecipientsDialog::IDC_TO));
                   }),
        DialogStep([] { return CountOf(CQueryRecipientsDialog::IDC_TO_LIST) == 2; }, [] { return ClickRow("Bob Stone"); }),
        DialogStep([] { return Selected("Bob Stone") && Control(CQueryRecipientsDialog::IDC_CC)->IsEnabled(); },
                   [] {
                       // Selecting Bob replaced the group in the selection, which makes both
                       // buttons usable again.
                       EXPECT_TRUE(Control(CQueryRecipientsDialog::IDC_BCC)->IsEnabled());
                       return ClickCentreOf(Control(CQueryRecipientsDialog::IDC_CC));
                   }),
        DialogStep([] { return CountOf(CQueryRecipientsDialog::IDC_CC_LIST) == 1; },
                   [] {
                       Shot("chooser-filled");
                       return ClickCentreOf(Control(wxID_OK));
                   }),
    });
    EXPECT_TRUE(chosen);
    const std::string to = GetFieldTextByCaption(mail, "To", false);
    // A group is referred to by name alone, with an empty address; "; " parts it from the next
    // recipient.
    const std::string group = BuildRecipientReference("Friends", "", "", nullptr) + "; ";
    EXPECT_EQ(to.substr(0, group.size()), group) << "the group first, then the typed address";
    // The \x02 that follows the address in a reference is part of the search, so the bare typed
    // text would not be enough.
    EXPECT_NE(to.find("new@example.net\x02"), std::string::npos) << to;
    EXPECT_EQ(GetFieldTextByCaption(mail, "Cc", false), Ref("Bob Stone", "bob@example.org"));
    EXPECT_EQ(GetFieldTextByCaption(mail, "Bcc", false), "");
}

TEST_F(QueryRecipientsDialogTest, HeadClicksSortAndDeleteThenCancelKeepsEveryone)
{
    // One address goes in as text and shows up as a row of the To list; the null pointers for the
    // other two fields are what disables Cc and Bcc.
    std::string to = "plain@example.net";
    // The steps only collect the orders; they are compared after the dialog has closed.
    std::vector<std::vector<std::string>> orders;
    const int32_t result = RunWithInputSteps(*anchor, [&] {
        return GetAddressBook()->Address("Choose Recipients ...", to, nullptr, nullptr);
    }, {
        DialogStep([] { return Chooser() != nullptr; }, [&] {
            orders.push_back(BookNames());
            EXPECT_FALSE(Control(CQueryRecipientsDialog::IDC_CC)->IsEnabled()) << "Cc is not offered";
            EXPECT_FALSE(Control(CQueryRecipientsDialog::IDC_BCC_LIST)->IsEnabled());
            return ClickHead(0);
        }),
        DialogStep([] { return theAppSettings.abSortingOrder == 1; }, [&] {
            // The list starts sorted by name under order 0, so a click on the same head turns it
            // round to 1. The address head gives 4 first and 5 on the second click.
            orders.push_back(BookNames());
            return ClickHead(1);
        }),
        DialogStep([] { return theAppSettings.abSortingOrder == 4; }, [&] {
            orders.push_back(BookNames());
            return ClickHead(1);
        }),
        DialogStep([] { return theAppSettings.abSortingOrder == 5; }, [&] {
            orders.push_back(BookNames());
            Shot("chooser-sorted");
            return ClickRow("Bob Stone");
        }),
        DialogStep([] { return Selected("Bob Stone"); },
                   [] { return ClickCentreOf(Control(CQueryRecipientsDialog::IDC_DELETE)); }),
        DialogStep([] { return RowOf("Bob Stone") < 0; }, [] {
            // The recipient list had the focus last: Delete takes its entry.
            wxListCtrl* list = Chooser()->GetRecipientList(ListTo);
            wxRect rect;
            list->GetItemRect(0, rect);
            return ClickAtPoint(list, wxPoint(rect.x + 30, rect.y + rect.height / 2));
        }),
        DialogStep([] { return Chooser()->GetRecipientList(ListTo)->GetSelectedItemCount() == 1; },
                   [] { return std::string("key Delete"); }),
        DialogStep([] { return CountOf(CQueryRecipientsDialog::IDC_TO_LIST) == 0; },
                   [] { return ClickCentreOf(Control(wxID_CANCEL)); }),
    });
    EXPECT_EQ(result, AbResult::Cancelled);
    // The entry was removed from the dialog's list, yet Cancel leaves the caller's text as it was.
    EXPECT_EQ(to, "plain@example.net");
    EXPECT_TRUE(bob->m_flags & CDeliveryData::FlagAddressBook) << "Cancel keeps the deleted correspondent";
    // Stops here if a step did not run, since the lines below index up to orders[3].
    ASSERT_EQ(orders.size(), 4u);
    // A group's name is its first name: no last name sorts first.
    EXPECT_EQ(orders[0], (std::vector<std::string>{"Friends", "Carl Adams", "Ann Lee", "Bob Stone"}));
    EXPECT_EQ(orders[1], (std::vector<std::string>{"Bob Stone", "Ann Lee", "Carl Adams", "Friends"}));
    // By address: the group has none and leads, then ann@, bob@ and zz@. Order 5 is the exact
    // reverse.
    EXPECT_EQ(orders[2], (std::vector<std::string>{"Friends", "Ann Lee", "Bob Stone", "Carl Adams"}));
    EXPECT_EQ(orders[3], (std::vector<std::string>{"Carl Adams", "Bob Stone", "Ann Lee", "Friends"}));
    // Cancel drops the edits to the recipients and the book, but the chosen sort order stays.
    EXPECT_EQ(theAppSettings.abSortingOrder, 5);
}

// "Search for..." finds correspondents by name; OK selects them in the chooser's list.
TEST_F(QueryRecipientsDialogTest, SearchForSelectsTheCorrespondentsFound)
{
    AddDelivery(root, "Dora Lee", "dora@example.org"); // not in the address book
    auto search = [] { return dynamic_cast<wxDialog*>(TopModalDialog()); };
    // The chooser is a modal dialog too, so the id is what tells the search window from it.
    auto searching = [search] { return search() && search()->GetId() == 1336; };
    auto inSearch = [search](int id) { return search() ? search()->FindWindow(id) : nullptr; };
    // Gives -1 until the result list exists, so waiting for 1 means that a search has really
    // delivered a row.
    auto results = [inSearch] {
        auto* list = dynamic_cast<wxListCtrl*>(inSearch(1321));
        return list ? list->GetItemCount() : -1;
    };
    std::string to;
    std::vector<std::string> listed;
    const int32_t result = RunWithInputSteps(*anchor, [&] {
        return GetAddressBook()->Address("Choose Recipients ...", to, nullptr, nullptr);
    }, {
        DialogStep([] { return Chooser() != nullptr; },
                   [] { return ClickCentreOf(Control(CQueryRecipientsDialog::IDC_SEARCH)); }),
        DialogStep(searching, [inSearch] { return ClickCentreOf(inSearch(1099)); }),
        DialogStep([] { return std::string("type LEE"); }),
        DialogStep([inSearch] { return ClickCentreOf(inSearch(1129)); }),
        DialogStep([results] { return results() == 1; }, [&] {
            auto* list = dynamic_cast<wxListCtrl*>(inSearch(1321));
            // Name and address columns joined by a blank, to be compared as one text.
            listed.push_back(WxToCodePage(list->GetItemText(0, 0)) + " " + WxToCodePage(list->GetItemText(0, 1)));
            EXPECT_FALSE(inSearch(1322)->IsEnabled()) << "Properties wants a selected row";
            Shot("search-found");
            return ClickCentreOf(inSearch(wxID_OK));
        }),
        DialogStep([searching] { return !searching() && Chooser() && Selected("Ann Lee"); }, [] {
            EXPECT_FALSE(Selected("Bob Stone"));
            Shot("search-selected");
            return ClickCentreOf(Control(wxID_CANCEL));
        }),
    });
    EXPECT_EQ(result, AbResult::Cancelled);
    // "LEE" in capitals fits both Ann Lee and Dora Lee, so case is ignored and Dora is left out
    // for her missing flag.
    EXPECT_EQ(listed, (std::vector<std::string>{"Ann Lee ann@example.org"})) << "only the address book's";
}

} // namespace
