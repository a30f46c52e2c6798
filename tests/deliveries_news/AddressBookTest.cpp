// The internal address book over real Deliveries and groups: name resolution with and without
// questions and its codes, the chooser's lists, picks, removals and the texts OK writes, the
// e-mail items' use of the book.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "deliveries_news/AddressBookAnswers.h"
#include "deliveries_news/GroupDeliveryOps.h"
#include "deliveries_news/SortingFixture.h"
#include "email/AddressBook.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "email/RecipientChooser.h"
#include "email/Recipients.h"
#include "document/DocData.h"
#include "document/DocKeyState.h"
#include "elements/ElementsHost.h"
#include "forms/FieldData.h"
#include "support/TestMessageHost.h"

namespace {

// Expected texts go through BuildRecipientReference, so the tests check who was resolved and leave
// the written form of a reference to that function.
std::string Ref(const std::string& name, const std::string& address)
{
    return BuildRecipientReference(name, "", address, nullptr);
}

// The chooser's window played by the test.
class CScriptedChooser final : public IRecipientChooserWindow
{
public:
    // What the model shows is noted before the script runs, so a test can check it afterwards
    // whatever the script does. Without a script the window answers Cancel. The returned code is
    // what the address book sees as the user's button; changing the lists and calling ApplyOk is
    // up to the script.
    int RunRecipientChooser(CRecipientChooser& chooser) override
    {
        ++runs;
        browsing = chooser.IsBrowsing();
        caption = chooser.GetCaption();
        return play ? play(chooser) : ChooserResult::Cancel;
    }
    std::function<int(CRecipientChooser&)> play;
    int runs = 0;
    bool browsing = false;
    std::string caption;
};

// Stands in for the application and records commands instead of carrying them out, so a test can
// see that the New button led to a command.
class CPostedCommands final : public IElementHost
{
public:
    void PostCommand(int command) override { posted.push_back(command); }
    std::vector<int> posted;
};

class AddressBookTest : public SortingTest
{
protected:
    // The base fixture comes first because the Deliveries are added under its root. The sort order
    // is a global setting, so it is saved and set to 0, by last name ascending, which the expected
    // lists rely on.
    void SetUp() override
    {
        SortingTest::SetUp();
        AddressBookHost().chooser.Install(&chooser);
        m_previousApp = ElementsHost().application.Install(&app);
        m_sortOrder = theAppSettings.abSortingOrder;
        theAppSettings.abSortingOrder = 0;
        ann = AddBookDelivery("Ann Lee", "ann@example.org");
        // The second address differs from Ann's default one. Tests use it to reach her by an
        // address that is known but is not the one her own entry stands for.
        ann->SetOtherAddresses({"ann@example.org", "ann.lee@work.example"});
        bob = AddBookDelivery("Bob Stone", "bob@example.org");
        // Added without the address book flag, so this person must not turn up in the chooser or
        // be found by name.
        hidden = AddDelivery(root, "Hidden Person", "hidden@example.org");
        group = AddGroup("Friends", Ref("Ann Lee", "ann@example.org") + "; " + Ref("Bob Stone", "bob@example.org"));
        // A group without members, which the chooser's book is expected to leave out.
        AddGroup("Nobody", "");
    }
    // The hosts, the sort order and OfferGroupDeliveries are global and would carry over into
    // later tests. The hosts are released here, while chooser and app, the members they point to,
    // still exist.
    void TearDown() override
    {
        theAppSettings.abSortingOrder = m_sortOrder;
        OfferGroupDeliveries = true;
        ElementsHost().application.Install(m_previousApp);
        AddressBookHost().chooser.Uninstall();
        AddressBookHost().deliveries.Uninstall();
        SortingTest::TearDown();
    }

    // AddDelivery leaves the address book flag unset, which is what hidden relies on, so it is
    // raised here.
    CDeliveryData* AddBookDelivery(const std::string& name, const std::string& address)
    {
        CDeliveryData* delivery = AddDelivery(root, name, address);
        delivery->m_flags |= CDeliveryData::FlagAddressBook;
        return delivery;
    }
    // Caption, members and flag are in place before the group enters the mail rules and the tree.
    // The tree holds the group afterwards; the returned pointer is just for the test's use.
    CGroupDeliveryData* AddGroup(const std::string& name, const std::string& members)
    {
        auto* made = new CGroupDeliveryData(name.c_str());
        made->SetCaption(name);
        made->m_recipients = members;
        made->m_flags |= CDeliveryData::FlagAddressBook;
        made->EnterMailRules();
        EXPECT_GE(root->AppendChild(made), 0);
        return made;
    }
    static std::vector<std::string> Texts(const std::vector<CChooserEntry>& entries)
    {
        std::vector<std::string> texts;
        for (const CChooserEntry& entry : entries)
            texts.push_back(entry.text);
        return texts;
    }
    static std::vector<std::string> Names(const std::vector<CCorrespondent>& book)
    {
        std::vector<std::string> names;
        for (const CCorrespondent& who : book)
            names.push_back(who.fullName);
        return names;
    }
    // Gives the position in the book as it is listed now, so an index must be fetched again after
    // the book was sorted or something was removed from it. For equal names the first one counts.
    // A missing name fails the test and gives the largest size_t, which is no valid index.
    static size_t IndexOf(const CRecipientChooser& chooser, const std::string& name)
    {
        for (size_t i = 0; i < chooser.GetBook().size(); ++i)
            if (chooser.GetBook()[i].fullName == name)
                return i;
        ADD_FAILURE() << name << " is not listed";
        return size_t(-1);
    }
    CAddressBookBase& Book()
    {
        CAddressBookBase* book = GetAddressBook();
        EXPECT_NE(book, nullptr);
        return *book;
    }

    CScriptedChooser chooser;
    CPostedCommands app;
    CTestMessageHost messages;
    CDeliveryData* ann = nullptr;
    CDeliveryData* bob = nullptr;
    CDeliveryData* hidden = nullptr;
    CGroupDeliveryData* group = nullptr;

private:
    IElementHost* m_previousApp = nullptr;
    int m_sortOrder = 0;
};

// One call of ResolveNames. answers may be shorter than the number of questions asked; the surplus
// is answered with OK and then caught by the questions count.
struct CResolveCase {
    const char* what;
    std::vector<const char*> texts; // To, Cc, Bcc; null: not given
    bool ask;
    std::vector<int> answers;       // to the questions in order
    int32_t result;
    // One text for each one given, in the order To, Cc, Bcc. A null text has no place here, so the
    // vector can be shorter than three.
    std::vector<std::string> expected;
    size_t questions;
};

TEST_F(AddressBookTest, ResolveNamesRewritesTheTextsAndAnswersItsCodes)
{
    const std::string annRef = Ref("Ann Lee", "ann@example.org");
    const std::string bobRef = Ref("Bob Stone", "bob@example.org");
    const CResolveCase cases[] = {
        {"known addresses in To only", {"ann@example.org; Robert <bob@example.org>", nullptr, nullptr}, false, {},
         AbResult::Ok, {annRef + "; " + bobRef}, 0},
        {"another address of a Delivery", {"ann.lee@work.example", nullptr, nullptr}, false, {}, AbResult::Ok,
         {Ref("Ann Lee", "ann.lee@work.example")}, 0},
        {"an unknown well-formed address keeps its name", {"Carl <carl@example.net> (work)", nullptr, nullptr},
         false, {}, AbResult::Ok, {Ref("Carl", "carl@example.net")}, 0},
        {"a part of one full name", {"stone", nullptr, nullptr}, false, {}, AbResult::Ok, {bobRef}, 0},
        {"a name two full names hold stays", {"e", nullptr, nullptr}, false, {}, AbResult::Unresolved, {"e"}, 0},
        {"not in the address book by name", {"hidden", nullptr, nullptr}, false, {}, AbResult::Unresolved,
         {"hidden"}, 0},
        {"an unknown bare name without asking", {"zed; ann@example.org", nullptr, nullptr}, false, {},
         AbResult::Unresolved, {"zed; " + annRef}, 0},
        {"accepted when asked", {"zed", nullptr, nullptr}, true, {Msg::IdOk}, AbResult::Ok, {"zed"}, 1},
        {"declined in To: Cc and Bcc rewritten without questions",
         {"zed; yves", "quentin; bob@example.org", "stone"}, true, {Msg::IdCancel}, AbResult::Declined,
         {"zed; yves", "quentin; " + bobRef, bobRef}, 1},
        {"empty texts", {"", "", nullptr}, true, {}, AbResult::Ok, {"", ""}, 0},
    };
    for (const CResolveCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> questions;
        messages.showMessage = [&](const std::string& text, unsigned style) {
            EXPECT_EQ(style, Msg::OkCancel | Msg::IconQuestion);
            questions.push_back(text);
            // The text has just been pushed, so the first question has size 1 and takes
            // answers[0].
            return questions.size() <= c.answers.size() ? c.answers[questions.size() - 1] : Msg::IdOk;
        };
        std::string texts[3];
        std::string* given[3] = {};
        // Null and empty are different inputs: a null text stays a null pointer in given, while an
        // empty one is passed on and must come back empty.
        for (int i = 0; i < 3; ++i)
            if (c.texts[size_t(i)]) {
                texts[i] = c.texts[size_t(i)];
                given[i] = &texts[i];
            }
        EXPECT_EQ(Book().ResolveNames(given[0], given[1], given[2], c.ask), c.result);
        // Counts given texts, not fields, to keep step with expected.
        size_t n = 0;
        for (int i = 0; i < 3; ++i)
            if (given[i])
                EXPECT_EQ(texts[i], c.expected[n++]) << "text " << i;
        EXPECT_EQ(questions.size(), c.questions);
        // Both cases that ask have zed as their first unknown name, so one fixed text fits them.
        if (!questions.empty())
            EXPECT_EQ(questions[0], "\"zed\" address could be incorrect.\nClick OK to continue.");
    }
}

// The model works on lists of its own. Address passes the result to the caller's strings when the
// window answers OK, whatever the script did to the model before that.
TEST_F(AddressBookTest, AddressHandsTheTextsBackOnlyAfterOk)
{
    std::string to = "ann@example.org";
    std::string cc = "someone@example.net";
    chooser.play = [&](CRecipientChooser& c) {
        EXPECT_TRUE(c.IsOffered(ListTo));
        EXPECT_TRUE(c.IsOffered(ListCc));
        EXPECT_FALSE(c.IsOffered(ListBcc));
        std::string typed;
        // Bob is added after the entry that came from the text, yet he is written first below,
        // because a list is kept in the order of its entry texts and not in the order of adding.
        c.AddRecipients(ListCc, typed, {IndexOf(c, "Bob Stone")});
        c.ApplyOk();
        return ChooserResult::Ok;
    };
    EXPECT_EQ(Book().Address("Choose Recipients ...", to, &cc, nullptr), AbResult::Ok);
    EXPECT_EQ(chooser.caption, "Choose Recipients ...");
    EXPECT_EQ(to, Ref("Ann Lee", "ann@example.org"));
    EXPECT_EQ(cc, Ref("Bob Stone", "bob@example.org") + "; " + Ref("someone@example.net", "someone@example.net"));

    // Each pass changes the list and even calls ApplyOk, so an unchanged text shows that the
    // window's answer decides. New additionally posts the command for a new Delivery; Properties
    // posts nothing.
    for (int result : {ChooserResult::Cancel, ChooserResult::New, ChooserResult::Properties}) {
        SCOPED_TRACE(result);
        app.posted.clear();
        std::string kept = "zed";
        chooser.play = [&](CRecipientChooser& c) {
            std::string typed = "x@example.net";
            c.AddRecipients(ListTo, typed, {});
            c.ApplyOk();
            return result;
        };
        EXPECT_EQ(Book().Address("Choose Recipients ...", kept, nullptr, nullptr), AbResult::Cancelled);
        EXPECT_EQ(kept, "zed");
        EXPECT_EQ(app.posted, result == ChooserResult::New ? std::vector<int>{kNewDeliveryCommand} : std::vector<int>{});
    }
}

TEST_F(AddressBookTest, BrowsingOffersNoListsAndAlwaysAnswersOk)
{
    for (int result : {ChooserResult::Ok, ChooserResult::Cancel, ChooserResult::New}) {
        chooser.play = [&](CRecipientChooser&) { return result; };
        EXPECT_EQ(Book().ShowAddressBook(), AbResult::Ok);
        EXPECT_TRUE(chooser.browsing);
        EXPECT_EQ(chooser.caption, "Address Book");
    }
    EXPECT_FALSE(Book().IsExternal());
    // Filled beforehand, so that an empty id afterwards shows that the refused call cleared it.
    CEntryId id{1, 2};
    EXPECT_EQ(Book().CreateOneOff("Ann", "SMTP", "ann@example.org", id), AbResult::InvalidArgument);
    EXPECT_TRUE(id.empty());
}

TEST_F(AddressBookTest, TheChooserListsTheAddressBookAndFillsTheListsFromTheTexts)
{
    std::string to = "ann@example.org; Lee Work <ann.lee@work.example>; Stranger <who@example.net>; plain";
    // A null text means that its list is not offered; here that leaves To.
    CRecipientChooser model("Choose Recipients ...", &to, nullptr, nullptr);
    model.Open();
    // At sort order 0 a group is placed by its name among the last names, so Friends comes before
    // Lee and Stone. It is not put first for being a group.
    EXPECT_EQ(Names(model.GetBook()), (std::vector<std::string>{"Friends", "Ann Lee", "Bob Stone"}))
        << "groups with members, then by last name; no Delivery outside the address book";
    const std::vector<CChooserEntry>& entries = model.GetList(ListTo);
    // Ann's default address becomes her own entry, shown by name. Her work address keeps the typed
    // name and the address, and carries no item although its icon marks a correspondent. The order
    // ignores case: by bytes, Stranger would come before plain.
    EXPECT_EQ(Texts(entries), (std::vector<std::string>{"Ann Lee", "Lee Work <ann.lee@work.example>", "plain",
                                                        "Stranger <who@example.net>"}));
    EXPECT_EQ(entries[0].icon, ChooserIcon::Correspondent);
    EXPECT_EQ(entries[0].correspondent.item, ann);
    EXPECT_EQ(entries[1].icon, ChooserIcon::Correspondent) << "another address of a Delivery";
    EXPECT_EQ(entries[1].correspondent.item, nullptr);
    EXPECT_EQ(entries[3].icon, ChooserIcon::Address);

    model.ApplyOk();
    // Entries with an address come back as references, while "plain" has none and is written as it
    // was.
    EXPECT_EQ(to, Ref("Ann Lee", "ann@example.org") + "; " + Ref("Lee Work", "ann.lee@work.example") +
                      "; plain; " + Ref("Stranger", "who@example.net"));

    OfferGroupDeliveries = false;
    CRecipientChooser members("Choose Recipients ...", &to, nullptr, nullptr);
    members.Open();
    EXPECT_EQ(Names(members.GetBook()), (std::vector<std::string>{"Ann Lee", "Bob Stone"}));
}

// The list starts with the plain entry made from the text. The first typed address adds a
// temporary correspondent, making two; the second finds that one again and adds just Bob, making
// three; the last call names Bob once more and adds nothing.
TEST_F(AddressBookTest, ATypedAddressAddedTwiceGivesOneEntry)
{
    std::string to = "new@example.net";
    std::string cc, bcc;
    CRecipientChooser model("Choose Recipients ...", &to, &cc, &bcc);
    model.Open();
    std::string typed = "new@example.net";
    model.AddRecipients(ListTo, typed, {});
    EXPECT_TRUE(typed.empty());
    ASSERT_EQ(model.GetList(ListTo).size(), 2u) << "a plain entry from the text is no correspondent";
    typed = "new@example.net";
    model.AddRecipients(ListTo, typed, {IndexOf(model, "Bob Stone")});
    typed = "";
    model.AddRecipients(ListTo, typed, {IndexOf(model, "Bob Stone")});
    EXPECT_EQ(Texts(model.GetList(ListTo)), (std::vector<std::string>{"Bob Stone", "new@example.net", "new@example.net"}));
    // The two entries for the address have equal texts, so their order is not relied on and the
    // temporary one is picked by its mark.
    const CChooserEntry& temporary = model.GetList(ListTo)[2].temporary ? model.GetList(ListTo)[2] : model.GetList(ListTo)[1];
    EXPECT_TRUE(temporary.temporary);
    EXPECT_FALSE(temporary.correspondent.item->GetParent()) << "made outside the tree";

    // The temporary correspondent's full name is what its Delivery makes of the text.
    const std::string madeName = temporary.correspondent.fullName;
    // Copied here, because temporary refers into the list, which the removal below changes.
    EXPECT_FALSE(madeName.empty());
    // Position 0 is Bob, who sorts before both address entries. What is written then is the plain
    // entry and the temporary one.
    model.RemoveRecipients(ListTo, {0});
    model.ApplyOk();
    EXPECT_EQ(to, Ref("new@example.net", "new@example.net") + "; " + Ref(madeName, "new@example.net"));
}

TEST_F(AddressBookTest, AGroupGoesToToOnly)
{
    std::string to, cc;
    CRecipientChooser model("Choose Recipients ...", &to, &cc, nullptr);
    model.Open();
    const size_t friends = IndexOf(model, "Friends");
    const size_t annIndex = IndexOf(model, "Ann Lee");
    // One group in the selection is enough to refuse Cc for all of it, even though Ann alone would
    // be accepted.
    EXPECT_FALSE(model.CanAddToCcAndBcc(ListCc, {friends, annIndex}));
    EXPECT_TRUE(model.CanAddToCcAndBcc(ListCc, {annIndex}));
    EXPECT_FALSE(model.CanAddToCcAndBcc(ListBcc, {annIndex})) << "Bcc is not offered";
    std::string typed;
    model.AddRecipients(ListTo, typed, {friends, annIndex});
    // Ann Lee sorts before Friends, so the group is at position 1.
    EXPECT_EQ(model.GetList(ListTo)[1].icon, ChooserIcon::Group);
    model.ApplyOk();
    // A group is written with its name and an empty address, and the round trip below has to find
    // it again by that name.
    EXPECT_EQ(to, Ref("Ann Lee", "ann@example.org") + "; " + BuildRecipientReference("Friends", "", "", nullptr));

    // Handed back in, the group reference becomes the group's To entry again.
    std::string again = to;
    chooser.play = [&](CRecipientChooser& c) {
        EXPECT_EQ(Texts(c.GetList(ListTo)), (std::vector<std::string>{"Ann Lee", "Friends"}));
        c.ApplyOk();
        return ChooserResult::Ok;
    };
    EXPECT_EQ(Book().Address("Choose Recipients ...", again, nullptr, nullptr), AbResult::Ok);
    EXPECT_EQ(again, to);
}

TEST_F(AddressBookTest, CorrespondentsLeaveTheAddressBookOnlyOnOk)
{
    std::string to;
    // The link is set by hand so that a later break can be traced to the removal.
    SetAddressBookLinked();
    {
        CRecipientChooser model("Choose Recipients ...", &to, nullptr, nullptr);
        model.Open();
        // Takes Bob out of the model's own book. The model is then destroyed without ApplyOk,
        // which is how Cancel looks from here.
        model.RemoveFromBook({IndexOf(model, "Bob Stone")});
        EXPECT_EQ(Names(model.GetBook()), (std::vector<std::string>{"Friends", "Ann Lee"}));
    }
    EXPECT_TRUE(bob->m_flags & CDeliveryData::FlagAddressBook) << "Cancel keeps it";
    EXPECT_TRUE(IsAddressBookLinked());
    // Cleared so that the modified state checked below can come from nothing but ApplyOk.
    bob->ClearModified();
    CRecipientChooser model("Choose Recipients ...", &to, nullptr, nullptr);
    model.Open();
    model.RemoveFromBook({IndexOf(model, "Bob Stone")});
    model.ApplyOk();
    EXPECT_FALSE(bob->m_flags & CDeliveryData::FlagAddressBook);
    EXPECT_TRUE(bob->IsModified(false));
    EXPECT_FALSE(IsAddressBookLinked());
}

struct CSortCase {
    int order;
    std::vector<std::string> names;
};

// Needs no fixture, since SortBook is static and works on the vector it is given. Orders 0 and 1
// go by last name, 2 and 3 by first name, 4 and 5 by address, the even one ascending and the odd
// one descending.
TEST(AddressBookSorting, EachOrderSortsThreeWayAndEqualsKeepTheirOrder)
{
    auto who = [](const char* first, const char* last, const char* address, bool group = false) {
        CCorrespondent c;
        c.firstName = first;
        c.lastName = last;
        c.fullName = group ? last : std::string(first) + " " + last;
        c.group = group;
        c.defaultAddress = address;
        return c;
    };
    // In list order: two with the same names and two with the same address.
    const std::vector<CCorrespondent> listed = {
        who("Ann", "Lee", "b@x"), who("Zoe", "Adams", "a@x"), who("Ann", "Lee", "c@x"),
        who("bob", "Lee", "a@x"), who("", "Team", "", true), who("", "Club", "", true),
    };
    // Equal last names are decided by first name: order 1 puts bob Lee before both Ann Lees,
    // though he is listed after them. Capitals come before small letters, so order 2 has Zoe
    // before bob. Groups have an empty first name and address, so they lead in orders 2 and 4 and
    // close 3 and 5. Orders 4 and 5 have no second key, and Team stays before Club in both.
    const CSortCase cases[] = {
        {0, {"Zoe Adams", " Club", "Ann Lee", "Ann Lee", "bob Lee", " Team"}},
        {1, {" Team", "bob Lee", "Ann Lee", "Ann Lee", " Club", "Zoe Adams"}},
        {2, {" Club", " Team", "Ann Lee", "Ann Lee", "Zoe Adams", "bob Lee"}},
        {3, {"bob Lee", "Zoe Adams", "Ann Lee", "Ann Lee", " Team", " Club"}},
        {4, {" Team", " Club", "Zoe Adams", "bob Lee", "Ann Lee", "Ann Lee"}},
        {5, {"Ann Lee", "Ann Lee", "Zoe Adams", "bob Lee", " Team", " Club"}},
    };
    for (const CSortCase& c : cases) {
        SCOPED_TRACE(c.order);
        // Each case starts from a fresh copy, because the order of ties depends on the order the
        // sort was given.
        std::vector<CCorrespondent> book = listed;
        // The group's full name has no blank; the table marks groups with one.
        for (CCorrespondent& entry : book)
            if (entry.group)
                entry.fullName = " " + entry.lastName;
        CRecipientChooser::SortBook(book, c.order);
        std::vector<std::string> names;
        for (const CCorrespondent& entry : book)
            names.push_back(entry.fullName);
        EXPECT_EQ(names, c.names);
        if (c.order == 4 || c.order == 5) {
            // Ties keep the list order: Zoe before bob (both a@x).
            EXPECT_LT(std::find(names.begin(), names.end(), "Zoe Adams"), std::find(names.begin(), names.end(), "bob Lee"));
        }
        // Equal names keep their list order too (by address they differ).
        std::vector<std::string> annAddresses;
        for (const CCorrespondent& entry : book)
            if (entry.fullName == "Ann Lee")
                annAddresses.push_back(entry.defaultAddress);
        // The two Ann Lees tie in every order but the ones by address; there b@x precedes c@x in
        // order 4, and order 5 turns them round.
        const std::vector<std::string> expected =
            c.order == 5 ? std::vector<std::string>{"c@x", "b@x"} : std::vector<std::string>{"b@x", "c@x"};
        EXPECT_EQ(annAddresses, expected);
    }
}

TEST_F(AddressBookTest, AColumnClickMovesTheSortOrderAndKeepsIt)
{
    struct CClick {
        // from is the stored order before the click and to the one after it; the last two are what
        // GetSortIndicator must report for the new order.
        int from, column, to, indicatorColumn, image;
    };
    // Clicks on column 0 go round through 0, 1, 2, 3 and back to 0; from any other order, such as
    // 4 or 7, they start at 0. Clicks on column 1 switch between 4 and 5 and enter at 4. The image
    // of a descending order is that of its ascending partner plus 3, for example 1 for order 0 and
    // 4 for order 1.
    const CClick clicks[] = {
        {0, 0, 1, 0, 4}, {1, 0, 2, 0, 2}, {2, 0, 3, 0, 5}, {3, 0, 0, 0, 1}, {4, 0, 0, 0, 1}, {7, 0, 0, 0, 1},
        {0, 1, 4, 1, 0}, {4, 1, 5, 1, 3}, {5, 1, 4, 1, 0}, {2, 1, 4, 1, 0},
    };
    std::string to;
    for (const CClick& c : clicks) {
        SCOPED_TRACE(std::to_string(c.from) + " column " + std::to_string(c.column));
        theAppSettings.abSortingOrder = c.from;
        CRecipientChooser model("Address Book", nullptr, nullptr, nullptr);
        model.Open();
        model.ClickColumn(c.column);
        EXPECT_EQ(model.GetSortOrder(), c.to);
        // The setting changes with the click itself; neither ApplyOk nor an OK answer is needed.
        EXPECT_EQ(theAppSettings.abSortingOrder, c.to);
        // Neither value is a possible answer, so a result that was left unwritten would fail the
        // checks. -1 would not do, as it is the column reported when nothing is sorted.
        int column = -2, image = -2;
        model.GetSortIndicator(column, image);
        EXPECT_EQ(column, c.indicatorColumn);
        EXPECT_EQ(image, c.image);
    }
    theAppSettings.abSortingOrder = 9;
    CRecipientChooser unsorted("Address Book", nullptr, nullptr, nullptr);
    unsorted.Open();
    int column = 0, image = 0;
    unsorted.GetSortIndicator(column, image);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(Names(unsorted.GetBook()), Names(AddressBookHost().deliveries.Get().GetAddressBookEntries(true)))
        << "a stored order above 5 sorts nothing: the mail rules' order stays";
}

TEST_F(AddressBookTest, TheEMailItemsResolveTheirRecipientsThroughTheBook)
{
    // The header separates recipients with commas, while the field joins the resolved references
    // with semicolons. Other is not in the book and keeps the name from the header.
    Filed filed = Receive("From: Zed <zed@example.net>\r\nTo: ann@example.org, Other <other@example.net>\r\n"
                          "Cc: bob@example.org\r\nSubject: Hi\r\nMessage-ID: <book@example.org>\r\n\r\nHello\r\n");
    ASSERT_NE(filed.email, nullptr);
    EXPECT_EQ(GetFieldTextByCaption(filed.email, "To", false),
              Ref("Ann Lee", "ann@example.org") + "; " + Ref("Other", "other@example.net"));
    EXPECT_EQ(GetFieldTextByCaption(filed.email, "Cc", false), Ref("Bob Stone", "bob@example.org"));

    CEMailData* mail = AddEMail(false);
    ASSERT_NE(Child(mail, "Bcc"), nullptr);
    SetFieldTextOf(mail, "To", "bob@example.org");
    chooser.play = [&](CRecipientChooser& c) {
        std::string typed;
        // The script touches Bcc alone, yet the To text comes back as a reference too, since OK
        // writes all the lists that were offered.
        c.AddRecipients(ListBcc, typed, {IndexOf(c, "Ann Lee")});
        c.ApplyOk();
        return ChooserResult::Ok;
    };
    EXPECT_TRUE(ChooseEMailRecipients(mail));
    EXPECT_EQ(GetFieldTextByCaption(mail, "To", false), Ref("Bob Stone", "bob@example.org"));
    EXPECT_EQ(GetFieldTextByCaption(mail, "Bcc", false), Ref("Ann Lee", "ann@example.org"));
    chooser.play = [&](CRecipientChooser&) { return ChooserResult::Cancel; };
    EXPECT_FALSE(ChooseEMailRecipients(mail));
    EXPECT_EQ(GetFieldTextByCaption(mail, "To", false), Ref("Bob Stone", "bob@example.org"));
}

TEST_F(AddressBookTest, EnterInARecipientsFieldResolvesItsText)
{
    CEMailData* mail = AddEMail(false);
    SetFieldTextOf(mail, "Cc", "stone; zed");
    CDocData* cc = Child(mail, "Cc")->AsDocument();
    // Position 3 lies inside "stone". That entry is replaced by a longer reference, so the caret
    // has to be moved to its end, just before "; zed", or it would stand in the middle of the new
    // text.
    cc->SetCaret(3);
    EXPECT_TRUE(mail->OnChildKey('\r', CDocKeyState(), Child(mail, "Cc")));
    const std::string resolved = Ref("Bob Stone", "bob@example.org");
    EXPECT_EQ(GetFieldTextByCaption(mail, "Cc", false), resolved + "; zed");
    EXPECT_EQ(cc->GetCaret(), int(resolved.size())) << "after the entry the caret stood in";
}

// The Cancel pass must run before the OK pass: it leaves the members alone, so the second pass
// finds Ann and Bob in the list again. After OK, Ann would be gone.
TEST_F(AddressBookTest, TheGroupEditorChoosesMembersWithoutOfferingGroups)
{
    const std::string members = group->m_recipients;
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        SetAddressBookLinked();
        // Starts as true, so finding false afterwards also shows that the script ran.
        bool listedWhileChoosing = true;
        chooser.play = [&](CRecipientChooser& c) {
            EXPECT_EQ(Names(c.GetBook()), (std::vector<std::string>{"Ann Lee", "Bob Stone"}));
            EXPECT_EQ(Texts(c.GetList(ListTo)), (std::vector<std::string>{"Ann Lee", "Bob Stone"}));
            EXPECT_FALSE(c.IsOffered(ListCc));
            listedWhileChoosing = (group->m_flags & CDeliveryData::FlagAddressBook) != 0;
            // Position 0 is Ann. The removal happens in both passes, so the Cancel pass shows that
            // it is dropped with the model.
            c.RemoveRecipients(ListTo, {0});
            if (!ok)
                return ChooserResult::Cancel;
            std::string typed = "new@example.net";
            c.AddRecipients(ListTo, typed, {});
            c.ApplyOk();
            return ChooserResult::Ok;
        };
        EXPECT_EQ(ChooseGroupMembers(*group), ok);
        EXPECT_EQ(chooser.caption, "Choose Recipients ...");
        EXPECT_FALSE(listedWhileChoosing) << "the group is out of the book while its members are chosen";
        EXPECT_TRUE(group->m_flags & CDeliveryData::FlagAddressBook);
        EXPECT_TRUE(OfferGroupDeliveries);
        // The link breaks on OK and survives Cancel, although the group's flag is cleared and set
        // again in both cases.
        EXPECT_EQ(IsAddressBookLinked(), !ok);
        if (ok) {
            // Looks for parts of the text, because the name given to the typed address is made by
            // its temporary Delivery and is not known here.
            EXPECT_NE(group->m_recipients.find(Ref("Bob Stone", "bob@example.org")), std::string::npos);
            EXPECT_NE(group->m_recipients.find("new@example.net"), std::string::npos);
            EXPECT_EQ(group->m_recipients.find("ann@example.org"), std::string::npos);
        } else
            EXPECT_EQ(group->m_recipients, members);
    }
}

} // namespace
