#include <functional>

#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/CloneRegistry.h"
#include "app/Housekeeping.h"
#include "deliveries_news/SortingFixture.h"
#include "platform/CodePage.h"
#include "topics/TopicStandIns.h"

namespace {

const std::string kAnne = "Anne Smith <anne@example.org>";

class MailSortingTest : public SortingTest
{
protected:
    CDeliveryData* NewDeliveryIn(CCollectionData* topic) const
    {
        for (int i = 0; i < topic->GetChildCount(2); ++i)
            if (CElementData* child = topic->GetChild(i, 2); child && child->GetTypeCode() == ET_DELIVERY)
                return child->AsDelivery();
        return nullptr;
    }
};

// The new-mail signs of a received message follow the Delivery or filter that took it: a Delivery
// the program made for the sender waits for the red-icon time-out, the others' option for new
// messages decides at once.
TEST_F(MailSortingTest, ReceivedMailTakesItsNewMailAlertFromWhereItWasFiled)
{
    const CAppSettings saved = theAppSettings;
    theAppSettings.redIconTimeoutForNewMail = 10;
    AddDelivery(root, "Bob", "bob@example.org");
    AddDelivery(root, "Carl", "carl@example.org", 5, 2);
    AddFilter(root, "Invoices", "invoice", 7, 0);
    AddFilter(root, "Adverts", "advert", 7, 2);
    SetSorting(1, 1, 0, 1);
    struct Case
    {
        const char* from;
        const char* subject;
        ENewMailAlert expected;
    } cases[] = {
        {kAnne.c_str(), "Hello", ENewMailAlert::Delayed}, // into a new Delivery
        {"bob@example.org", "Hello", ENewMailAlert::Now},
        {"carl@example.org", "Hello", ENewMailAlert::None},
        {"bob@example.org", "Invoice 7", ENewMailAlert::Now},
        {"bob@example.org", "Advert", ENewMailAlert::None},
    };
    for (const Case& c : cases) {
        Filed filed = Receive(MessageText(c.from, c.subject));
        ASSERT_NE(filed.email, nullptr);
        EXPECT_EQ(GetNewMailAlertClass(*filed.email), c.expected) << c.from << " " << c.subject;
    }
    // Unsorted mail in the InBox follows the New Mail icon option.
    SetSorting(0, 0, 0, 1);
    Filed filed = Receive(MessageText("dora@example.org", "Hello"));
    ASSERT_EQ(filed.email->GetParent(), inBox);
    EXPECT_EQ(GetNewMailAlertClass(*filed.email), ENewMailAlert::Now);
    theAppSettings.showNewMailIconForOutgoingMail = 0;
    EXPECT_EQ(GetNewMailAlertClass(*filed.email), ENewMailAlert::None);
    // With "Don't show New Mail Icon" for new Deliveries, their mail brings none.
    theAppSettings.showRedIconOnNewDelivery = 0;
    EXPECT_EQ(GetNewMailAlertClass(*FindDeliveryByAddress("anne@example.org", false)->GetChildAt(0)),
              ENewMailAlert::None);
    theAppSettings = saved;
}

// Who takes a message from Anne about an invoice, by the sorting settings and the rules there are.
TEST_F(MailSortingTest, PrioritiesAndSettingsChooseWhoTakesTheMail)
{
    struct Case {
        const char* name;
        int intoDeliveries, createNew, createInFilter, intoFilterDeliveries;
        // Builds the rules in world; answers who must take the mail (null: the InBox).
        std::function<CCollectionData*(CCollectionData* world)> build;
        bool deleted = false;
    };
    // A bin keeps its items when its topic goes.
    CCollectionData* bin = nullptr;
    CElementData* binned = nullptr;
    const Case cases[] = {
        {"a Delivery of 5 beats a filter of 5", 1, 1, 0, 1,
         [](CCollectionData* w) {
             AddFilter(w, "Invoices", "invoice", 5);
             return AddDelivery(w, "Anne", "anne@example.org", 5);
         }},
        {"a filter of 6 beats a Delivery of 5", 1, 1, 0, 1,
         [](CCollectionData* w) {
             AddDelivery(w, "Anne", "anne@example.org", 5);
             return AddFilter(w, "Invoices", "invoice", 6);
         }},
        {"without sorting into Deliveries the filter takes it", 0, 1, 0, 1,
         [](CCollectionData* w) {
             AddDelivery(w, "Anne", "anne@example.org", 9);
             return AddFilter(w, "Invoices", "invoice", 1);
         }},
        {"without sorting into Deliveries and no filter the InBox takes it", 0, 1, 0, 1,
         [](CCollectionData* w) {
             AddDelivery(w, "Anne", "anne@example.org", 9);
             return nullptr;
         }},
        {"a Delivery inside the matching filter takes its sender's mail", 1, 1, 0, 1,
         [](CCollectionData* w) { return AddDelivery(AddFilter(w, "Invoices", "invoice", 5), "Anne", "anne@example.org"); }},
        {"with SortIntoFilterDeliveries off the enclosing filter takes it", 1, 1, 0, 0,
         [](CCollectionData* w) {
             CEMailFilterData* filter = AddFilter(w, "Invoices", "invoice", 5);
             AddDelivery(filter, "Anne", "anne@example.org", 5);
             return filter;
         }},
        {"with SortIntoFilterDeliveries off a Delivery in a filter that does not match gives way to it", 1, 1, 0, 0,
         [](CCollectionData* w) {
             CEMailFilterData* filter = AddFilter(w, "Offers", "offer", 5);
             AddDelivery(filter, "Anne", "anne@example.org", 5);
             return filter;
         }},
        {"a default-address match beats another-address match of any priority", 1, 1, 0, 1,
         [](CCollectionData* w) {
             CDeliveryData* other = AddDelivery(w, "Anne at work", "anne@work.example", 9);
             other->SetOtherAddresses({"anne@example.org"});
             return AddDelivery(w, "Anne", "anne@example.org", 3);
         }},
        {"of two Deliveries of equal priority the one registered later", 1, 1, 0, 1,
         [](CCollectionData* w) {
             AddDelivery(w, "Anne old", "anne@example.org", 5);
             return AddDelivery(w, "Anne new", "ANNE@example.org", 5);
         }},
        {"a filter of 8 beats one of 5 wherever it lies", 1, 0, 0, 1,
         [](CCollectionData* w) {
             CCollectionData* deep = NewTopic("deep");
             w->AppendChild(deep);
             CEMailFilterData* high = AddFilter(deep, "High", "invoice", 8);
             AddFilter(w, "Low", "invoice", 5);
             return high;
         }},
        {"of two filters of equal priority the one registered last", 1, 0, 0, 1,
         [](CCollectionData* w) {
             CEMailFilterData* first = AddFilter(w, "First", "invoice", 5);
             AddFilter(w, "Second", "invoice", 5);
             UnregisterMailRule(first); // its priority was set again
             RegisterMailRule(first);
             return first;
         }},
        {"a filter in the Recycle Bin is never chosen", 1, 0, 0, 1,
         [&binned, &bin](CCollectionData* w) {
             bin = new CStandInRecycleBin;
             w->AppendChild(bin);
             binned = AddFilter(bin, "Binned", "invoice", 9);
             return AddFilter(w, "Kept", "invoice", 2);
         }},
        {"a Delivery in the Recycle Bin is never the sender's Delivery", 1, 0, 0, 1,
         [&binned, &bin](CCollectionData* w) {
             bin = new CStandInRecycleBin;
             w->AppendChild(bin);
             binned = AddDelivery(bin, "Binned Anne", "anne@example.org", 9);
             return nullptr;
         }},
        {"a group Delivery is never the sender's Delivery", 1, 0, 0, 1,
         [](CCollectionData* w) {
             auto* group = new CGroupDeliveryData("List");
             group->SetOtherAddresses({"anne@example.org"});
             w->AppendChild(group);
             return nullptr;
         }},
        {"a Delivery that deletes takes the mail and deletes it", 1, 1, 0, 1,
         [](CCollectionData* w) { return AddDelivery(w, "Anne", "anne@example.org", 5, 3); }, true},
        {"a filter that deletes deletes without making a Delivery", 1, 1, 1, 1,
         [](CCollectionData* w) { return AddFilter(w, "Spam", "invoice", 5, 3); }, true},
        {"without new Deliveries and no rules the InBox takes it", 1, 0, 0, 1,
         [](CCollectionData*) { return nullptr; }},
        {"a non-matching filter and an unknown sender without new Deliveries", 1, 0, 0, 1,
         [](CCollectionData* w) {
             AddFilter(w, "Offers", "offer", 9);
             return nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetSorting(c.intoDeliveries, c.createNew, c.createInFilter, c.intoFilterDeliveries);
        CCollectionData* world = NewTopic("world");
        ASSERT_GE(root->AppendChild(world), 0);
        CCollectionData* expected = c.build(world);
        const Filed filed = Receive(MessageText(kAnne, "Invoice 42"));
        EXPECT_EQ(filed.taker, expected) << (filed.taker ? filed.taker->GetCaption() : "none");
        EXPECT_EQ(filed.deleted, c.deleted);
        if (!c.deleted) EXPECT_EQ(filed.email->GetParent(), expected ? expected : inBox);
        EXPECT_EQ(NewDeliveryIn(inBox), nullptr) << "no Delivery is made";
        if (bin) {
            bin->RemoveChild(binned, true);
            world->RemoveChild(bin, false);
            delete bin;
            bin = nullptr;
        }
        root->RemoveChild(world, true);
        while (inBox->GetChildCount(2) > 0) inBox->RemoveChildAt(0, true);
    }
    EXPECT_TRUE(IsMailRuleListEmpty());
}

TEST_F(MailSortingTest, AnUnknownSenderGetsANewDeliveryWhereTheSettingsSay)
{
    // In the InBox, named by the display name, and the mail in it.
    Filed filed = Receive(MessageText(kAnne, "Hello"));
    CDeliveryData* made = NewDeliveryIn(inBox);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(filed.taker, made);
    EXPECT_EQ(made->GetCaption(), "Anne Smith");
    EXPECT_EQ(made->GetDefaultAddress(), "anne@example.org");
    EXPECT_EQ(filed.email->GetParent(), made);
    // The next message of the sender finds it.
    EXPECT_EQ(Receive(MessageText("anne@example.org", "Again")).taker, made);

    // Into the destination given.
    CCollectionData* recovered = NewTopic("Mail recovered");
    ASSERT_GE(root->AppendChild(recovered), 0);
    filed = Receive(MessageText("Bob <bob@example.org>", "Hi"), recovered);
    ASSERT_NE(NewDeliveryIn(recovered), nullptr);
    EXPECT_EQ(filed.taker, NewDeliveryIn(recovered));

    // Inside the matching filter, with the filter's priority and "nothing" for its Todo action.
    SetSorting(1, 1, 1, 1);
    CEMailFilterData* filter = AddFilter(root, "Invoices", "invoice", 7, 1);
    filed = Receive(MessageText("Carl <carl@example.org>", "Invoice 7"));
    CDeliveryData* inFilter = NewDeliveryIn(filter);
    ASSERT_NE(inFilter, nullptr);
    EXPECT_EQ(filed.taker, inFilter);
    EXPECT_EQ(inFilter->m_newMessageAction, 2);
    EXPECT_EQ(inFilter->m_priority, 7);
    EXPECT_EQ(filed.email->GetParent(), inFilter);
    EXPECT_EQ(FindDeliveryByAddress("carl@example.org", false), inFilter);

    // The same with the filter taking its Deliveries' mail.
    SetSorting(1, 1, 1, 0);
    filed = Receive(MessageText("Dora <dora@example.org>", "Invoice 8"));
    EXPECT_EQ(filed.taker, filter);
    EXPECT_EQ(filed.email->GetParent(), filter);
    EXPECT_NE(FindDeliveryByAddress("dora@example.org", false), nullptr);

    // Without a sender address no Delivery is made: the filter alone, or nobody.
    SetSorting(1, 1, 0, 1);
    filed = Receive("To: me@example.net\r\nSubject: Invoice 9\r\n\r\nBody\r\n");
    EXPECT_EQ(filed.taker, filter);
    filed = Receive("To: me@example.net\r\nSubject: Nothing\r\n\r\nBody\r\n");
    EXPECT_EQ(filed.taker, nullptr);
    EXPECT_EQ(filed.email->GetParent(), inBox);
}

TEST_F(MailSortingTest, ASenderNameTheCodePageCannotSpellNamesTheDeliveryByTheAddress)
{
    struct Case {
        const char* from;
        const char* address;
        std::string caption;
    } cases[] = {
        // Cyrillic and an emoji have no byte in code page 1252: no Delivery of question marks.
        {"=?utf-8?B?0JjQstCw0L0g0J/QtdGC0YDQvtCy?= <ivan@example.ru>", "ivan@example.ru", "ivan@example.ru"},
        {"=?utf-8?B?8J+YgCBKb3k=?= <joy@example.org>", "joy@example.org", "joy@example.org"},
        // A name the code page holds keeps naming it.
        {"=?utf-8?B?UmVuw6kgTGFjcm9peA==?= <rene@example.fr>", "rene@example.fr", Utf8ToCodePage("Ren\xC3\xA9 Lacroix")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Receive(MessageText(c.from, "Hello"));
        CDeliveryData* made = FindDeliveryByAddress(c.address, false);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetCaption(), c.caption);
        EXPECT_EQ(made->GetCaption().find('?'), std::string::npos);
    }
}

TEST_F(MailSortingTest, TheRegistryKeepsPriorityOrderDeliveriesFirstNewestFirst)
{
    CEMailFilterData* f5 = AddFilter(root, "f5", "x", 5);
    CDeliveryData* d5 = AddDelivery(root, "d5", "d5@example.org", 5);
    CEMailFilterData* f9 = AddFilter(root, "f9", "x", 9);
    CDeliveryData* d1 = AddDelivery(root, "d1", "d1@example.org", 1);
    CEMailFilterData* f5b = AddFilter(root, "f5b", "x", 5);
    CDeliveryData* d5b = AddDelivery(root, "d5b", "d5b@example.org", 5);
    std::vector<CElementData*> order;
    for (const CMailRule& rule : GetMailRules()) order.push_back(rule.item);
    EXPECT_EQ(order, (std::vector<CElementData*>{f9, d5b, d5, f5b, f5, d1}));

    // A priority change moves it; leaving the tree takes it out, coming back puts it in again.
    d1->m_priority = 9;
    UnregisterMailRule(d1);
    RegisterMailRule(d1);
    EXPECT_EQ(GetMailRules().front().item, d1);
    root->RemoveChild(f9, false);
    f9->PrepareForDeletion(false);
    EXPECT_FALSE(IsMailRuleRegistered(f9));
    f9->PrepareForDeletion(true);
    EXPECT_TRUE(IsMailRuleRegistered(f9));
    delete f9;
    EXPECT_FALSE(IsMailRuleRegistered(f9));

    // A record read places the item by the priority it carries.
    CEMailFilterData stored;
    stored.m_nPriority = 12;
    const Bytes bytes = ArchiveBytes([&](CArchive& ar) { stored.Serialize(ar); });
    CEMailFilterData read;
    ReadWithSchema(read, bytes, KvbCurrentVersion, kEMailFilterSchema);
    EXPECT_EQ(read.m_nPriority, 12);
    EXPECT_EQ(GetMailRules().front().item, &read);
}

TEST_F(MailSortingTest, LookupsCountAClonedDeliveryOnce)
{
    CDeliveryData* anne = AddDelivery(root, "Anne", "anne@example.org", 5);
    CCollectionData* elsewhere = NewTopic("elsewhere");
    ASSERT_GE(root->AppendChild(elsewhere), 0);
    CElementData* clone = anne->CreateClone();
    ASSERT_NE(clone, nullptr);
    ASSERT_GE(elsewhere->AppendChild(clone), 0);
    ASSERT_TRUE(anne->IsClone());
    // The clone entered the registry after the original, so it is walked first.
    EXPECT_EQ(GetMailRules().front().item, clone);
    CDeliveryData* first = IsFirstOfCloneGroup(anne) ? anne : clone->AsDelivery();
    EXPECT_EQ(FindDeliveryByAddress("anne@example.org", false), first);

    // Mail filed goes into the first member (and the clones replay it).
    const Filed filed = Receive(MessageText(kAnne, "Hi"));
    EXPECT_EQ(filed.taker, first);

    // A Delivery without a parent is never found.
    CDeliveryData loose("Loose", "loose@example.org", false);
    EXPECT_EQ(FindDeliveryByAddress("loose@example.org", false), nullptr);
    // Case is ignored, blanks are not.
    EXPECT_EQ(FindDeliveryByAddress("ANNE@EXAMPLE.ORG", false), first);
    EXPECT_EQ(FindDeliveryByAddress(" anne@example.org", false), nullptr);
    // The key lookup finds it by its run-time key.
    EXPECT_EQ(FindDeliveryByKey(anne->m_key), anne);
}

TEST_F(MailSortingTest, FilingIntoADeliveryFollowsItsRules)
{
    CDeliveryData* anne = AddDelivery(root, "Anne", "anne@example.org", 5, 0);
    Filed filed = Receive(MessageText(kAnne, "Todo"));
    EXPECT_FALSE(filed.email->IsNotTodo(nullptr));
    EXPECT_FALSE(anne->IsExpanded());

    // "Nothing": filed without its Todo mark.
    anne->m_newMessageAction = 2;
    filed = Receive(MessageText(kAnne, "Quiet"));
    EXPECT_EQ(filed.email->GetParent(), anne);
    EXPECT_TRUE(filed.email->IsNotTodo(nullptr));

    // "Wait" of 2 hours: marked again at the second hourly walk, then every two.
    anne->m_newMessageAction = 1;
    anne->m_waitHours = 2;
    anne->m_waitCountdown = 0;
    filed = Receive(MessageText(kAnne, "Later"));
    CEMailData* later = filed.email;
    EXPECT_TRUE(later->IsNotTodo(nullptr));
    anne->CountDownWait(false);
    EXPECT_TRUE(later->IsNotTodo(nullptr));
    anne->CountDownWait(false);
    EXPECT_FALSE(later->IsNotTodo(nullptr));
    later->SetTodo(false);
    anne->CountDownWait(false);
    EXPECT_TRUE(later->IsNotTodo(nullptr));
    anne->CountDownWait(false);
    EXPECT_FALSE(later->IsNotTodo(nullptr));
    // A read e-mail is never marked; forcing marks at once.
    later->SetTodo(false);
    later->SetFlag(CEMailData::EF_READ, true);
    anne->CountDownWait(true);
    EXPECT_TRUE(later->IsNotTodo(nullptr));
}

// The housekeeping tick with its other tasks quiet: only the hourly walk does anything.
class CHourlyWalkHost : public IHousekeepingHost
{
public:
    bool UpkeepCurrentNote() override { return false; }
    bool IsAutoSaveActive() override { return false; }
    bool HasSeriesBackupPath() override { return false; }
    bool AutoCloseInactiveFiles(time_t) override { return false; }
    int GetFreeMemoryPercent() override { return 100; }
    void CheckTemporaryFiles() override {}
    void SyncDueWorkgroups() override {}
    bool RefreshRemoteLocks() override { return false; }
};

// The main window's tick, under a clock the test moves, reaches the waiting Deliveries and filters
// once an hour; closing forces the marks.
TEST_F(MailSortingTest, TheHourlyWalkOfTheTickMarksWaitingMail)
{
    CDeliveryData* anne = AddDelivery(root, "Anne", "anne@example.org", 5, 1);
    anne->m_waitHours = 2;
    CEMailFilterData* invoices = AddFilter(root, "Invoices", "invoice", 5, 1);
    invoices->m_nWaitHours = 3;
    invoices->m_nHoursLeft = 3;  // as read from its record
    // A filter that lies in no tree (cut, or held by an undo step) takes no part.
    CEMailFilterData loose;
    loose.m_nNewMessageAction = 1;
    RegisterMailRule(&loose);
    auto unread = [](CCollectionData* topic, const char* subject) {
        CEMailData* email = ReadEMail(CInternetMessage(MessageText(kAnne, subject)));
        email->SetTodo(false);
        EXPECT_GE(topic->AppendChild(email), 0);
        return email;
    };
    CEMailData* fromAnne = unread(anne, "Later");
    CEMailData* invoice = unread(invoices, "Invoice");
    CEMailData* old = unread(&loose, "Old");

    CHourlyWalkHost host;
    CHousekeeping keeper(host);
    CTickInput input;
    input.now = 1'800'000'000;
    const time_t start = input.now;
    // Ticks every second up to `until` seconds after the start; answers the walks that marked.
    auto runTo = [&](time_t until) {
        for (; input.now <= start + until; ++input.now, input.tickCount += 1000) keeper.Tick(input);
    };
    struct Step {
        time_t until;
        bool anneMarked, invoiceMarked;
    };
    // Walks at 0 s, 3600 s, 7200 s, 10800 s...: Anne's at every second, the filter's at every third.
    const Step steps[] = {
        {0, false, false},     {3599, false, false}, {3600, true, false}, {7199, false, false},
        {7200, false, true},   {10800, true, false}, {14399, false, false}, {14400, false, false},
        {18000, true, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.until);
        runTo(step.until);
        EXPECT_EQ(!fromAnne->IsNotTodo(nullptr), step.anneMarked);
        EXPECT_EQ(!invoice->IsNotTodo(nullptr), step.invoiceMarked);
        EXPECT_TRUE(old->IsNotTodo(nullptr));
        fromAnne->SetTodo(false);
        invoice->SetTodo(false);
    }
    // A clock set back runs the walk at once and counts the hour from there.
    input.now = start;
    keeper.Tick(input);
    input.now = start + 3599;
    keeper.Tick(input);
    EXPECT_TRUE(fromAnne->IsNotTodo(nullptr));
    input.now = start + 3600;
    keeper.Tick(input);
    EXPECT_FALSE(fromAnne->IsNotTodo(nullptr));
    fromAnne->SetTodo(false);
    // A read e-mail is never marked; the close forces the marks of the rest.
    invoice->SetFlag(CEMailData::EF_READ, true);
    AppHost().newsAtExit.Get().HourlyDeliveryCountdown(true);
    EXPECT_FALSE(fromAnne->IsNotTodo(nullptr));
    EXPECT_TRUE(invoice->IsNotTodo(nullptr));
    EXPECT_TRUE(old->IsNotTodo(nullptr));
}

TEST_F(MailSortingTest, AutomaticEncryptionComesFromTheSendersDelivery)
{
    CDeliveryData* anne = AddDelivery(root, "Anne", "anne@example.org", 5);
    anne->m_encryption.m_kind = CAutoEncryptionSettings::KindPassword;
    anne->m_encryption.m_password = "SECRET";
    CDeliveryData* bob = AddDelivery(root, "Bob", "bob@example.org", 5);
    bob->m_encryption.m_kind = CAutoEncryptionSettings::KindNone;
    IReceivedEncryptionLookup& lookup = ReceivedMessageHost().encryption.Get();
    const AutoEncryptionSettings found = lookup.FindAutoEncryptionOfAddress("Anne@Example.org");
    EXPECT_EQ(found.method, AutoEncryptionSettings::kPassword);
    EXPECT_EQ(found.password, "SECRET");
    EXPECT_EQ(lookup.FindAutoEncryptionOfAddress("bob@example.org").method, AutoEncryptionSettings::kNone);
    EXPECT_EQ(lookup.FindAutoEncryptionOfAddress("carl@example.org").method, AutoEncryptionSettings::kNone);
    anne->m_encryption.m_kind = CAutoEncryptionSettings::KindPgp;
    anne->m_encryption.m_recipientKeys = {"Anne <anne@example.org>"};
    anne->m_encryption.m_sign = 1;
    anne->m_encryption.m_signingKey = "Me <me@example.org>";
    const AutoEncryptionSettings pgp = lookup.FindAutoEncryptionOfAddress("anne@example.org");
    EXPECT_EQ(pgp.method, AutoEncryptionSettings::kPgp);
    EXPECT_EQ(pgp.pgpRecipients, std::vector<std::string>{"Anne <anne@example.org>"});
    EXPECT_TRUE(pgp.pgpSign);
    EXPECT_EQ(pgp.pgpSigner, "Me <me@example.org>");
    anne->m_encryption.m_kind = CAutoEncryptionSettings::KindSmime;
    EXPECT_EQ(lookup.FindAutoEncryptionOfAddress("anne@example.org").method, AutoEncryptionSettings::kSmime);
}

} // namespace
