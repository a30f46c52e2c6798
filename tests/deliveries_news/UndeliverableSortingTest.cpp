#include <gtest/gtest.h>

#include "app/AppHost.h"
#include "deliveries_news/SortingFixture.h"
#include "deliveries_news/UndeliverableSorter.h"
#include "foundation/IniFile.h"

namespace {

class UndeliverableSortingTest : public SortingTest
{
protected:
    void SetUp() override
    {
        SortingTest::SetUp();
        UndeliverableEMailSorter().SetKeywords(kDefaultUndeliverableKeywords);
        UndeliverableEMailSorter().SetUsage(1);
    }
    void TearDown() override
    {
        UndeliverableEMailSorter().SetKeywords(kDefaultUndeliverableKeywords);
        UndeliverableEMailSorter().SetUsage(0);
        SortingTest::TearDown();
    }

    // A delivery-status report for the address, as mail servers return it.
    static std::string Report(const std::string& from, const std::string& subject, const std::string& failed)
    {
        return "From: " + from + "\r\nTo: me@example.net\r\nSubject: " + subject +
               "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/report; report-type=delivery-status; "
               "boundary=\"r\"\r\n\r\n--r\r\nContent-Type: text/plain\r\n\r\nYour message could not be delivered."
               "\r\n--r\r\nContent-Type: message/delivery-status\r\n\r\nReporting-MTA: dns; mx.example.org\r\n\r\n"
               "Final-Recipient: RFC822; " +
               failed + "\r\nAction: failed\r\nStatus: 5.1.1\r\n--r--\r\n";
    }
    static CCollectionData* Topic(CCollectionData* parent, const std::string& caption)
    {
        CElementData* child = parent->FindChildByCaption(caption, 0, 1, true);
        return child ? child->AsCollection() : nullptr;
    }
};

TEST_F(UndeliverableSortingTest, AReportMakesTheTopicOfItsFailedAddressOnce)
{
    const Filed filed = Receive(Report("Mail Delivery Subsystem <MAILER-DAEMON@mx.example.org>",
                                       "Undelivered Mail Returned to Sender", "lost@example.com"));
    CCollectionData* list = Topic(inBox, kUndeliverableTopicCaption);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetTypeCode(), ET_TOPIC);
    ASSERT_EQ(list->GetChildCount(2), 1);
    EXPECT_EQ(list->GetChild(0, 2)->GetCaption(), "lost@example.com");
    // The report itself is sorted as usual (here: a new Delivery of its sender).
    EXPECT_NE(filed.email->GetParent(), list);

    Receive(Report("MAILER-DAEMON@mx.example.org", "failure notice", "lost@example.com"));
    EXPECT_EQ(list->GetChildCount(2), 1);
    Receive(Report("postmaster@example.org", "returned MAIL", "gone@example.com"));
    EXPECT_EQ(list->GetChildCount(2), 2);
    EXPECT_NE(Topic(list, "gone@example.com"), nullptr);
    EXPECT_EQ(Topic(inBox, kUndeliverableTopicCaption), list);
}

TEST_F(UndeliverableSortingTest, KeywordsUsageAndTheReportForm)
{
    const struct {
        const char* keywords;
        const char* from;
        const char* subject;
        bool sorted;
    } cases[] = {
        {kDefaultUndeliverableKeywords, "someone@example.org", "returned MAIL", true},
        {kDefaultUndeliverableKeywords, "someone@example.org", "Returned", false}, // both words of the line
        {kDefaultUndeliverableKeywords, "someone@example.org", "Mail Delivery Subsystem", true},
        {kDefaultUndeliverableKeywords, "someone@example.org", "Hello", false},
        {"bounce\r\nundeliverable mail\r\nfailure", "someone@example.org", "Failure notice", true},
        {"bounce\r\nundeliverable mail\r\nfailure", "someone@example.org", "Mail was undeliverable", true},
        {"bounce\r\nundeliverable mail\r\nfailure", "someone@example.org", "undeliverable", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keywords) + " / " + c.subject);
        UndeliverableEMailSorter().SetKeywords(c.keywords);
        Receive(Report(c.from, c.subject, "lost@example.com"));
        EXPECT_EQ(Topic(inBox, kUndeliverableTopicCaption) != nullptr, c.sorted);
        if (CCollectionData* list = Topic(inBox, kUndeliverableTopicCaption)) inBox->RemoveChild(list, true);
    }

    // Off: nothing is made.
    UndeliverableEMailSorter().SetKeywords(kDefaultUndeliverableKeywords);
    UndeliverableEMailSorter().SetUsage(0);
    Receive(Report("MAILER-DAEMON@mx.example.org", "Returned mail", "lost@example.com"));
    EXPECT_EQ(Topic(inBox, kUndeliverableTopicCaption), nullptr);

    // Without a report part the "To:" line of the text names the address; without either, nothing.
    UndeliverableEMailSorter().SetUsage(1);
    Receive(MessageText("MAILER-DAEMON@mx.example.org", "Returned mail", "",
                        "The following address failed:\r\n   To: Lost <lost@example.com>\r\n\r\nSorry.\r\n"));
    CCollectionData* list = Topic(inBox, kUndeliverableTopicCaption);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(Topic(list, "lost@example.com"), nullptr);
    inBox->RemoveChild(list, true);
    Receive(MessageText("MAILER-DAEMON@mx.example.org", "Returned mail", "", "Nothing to say.\r\n"));
    EXPECT_EQ(Topic(inBox, kUndeliverableTopicCaption), nullptr);

    // The filter of the sorter never takes part in normal filtering.
    EXPECT_EQ(FindMatchingEMailFilterForHeaders("MAILER-DAEMON", "", "Returned mail", "", ""), nullptr);
}

TEST_F(UndeliverableSortingTest, TheSettingsGoThroughTheEMailSection)
{
    const std::string path = m_scratch.Path() + "KV.INI";
    UndeliverableEMailSorter().SetKeywords("bounce\r\nundeliverable mail");
    UndeliverableEMailSorter().SetUsage(1);
    {
        CSettingsIniFile file(true, path.c_str());
        AppHost().emailItemSettings.Get().ExchangeEMailItemSettings(file);
        ASSERT_TRUE(file.Save());
    }
    UndeliverableEMailSorter().SetKeywords(kDefaultUndeliverableKeywords);
    UndeliverableEMailSorter().SetUsage(0);
    {
        CSettingsIniFile file(false, path.c_str());
        AppHost().emailItemSettings.Get().ExchangeEMailItemSettings(file);
    }
    EXPECT_EQ(UndeliverableEMailSorter().GetKeywords(), "bounce\r\nundeliverable mail");
    EXPECT_EQ(UndeliverableEMailSorter().GetUsage(), 1);
    Receive(Report("x@example.org", "undeliverable mail", "lost@example.com"));
    EXPECT_NE(Topic(inBox, kUndeliverableTopicCaption), nullptr);

    // An empty file gives the defaults.
    CScratchDataFolder::WriteFile(path, "");
    CSettingsIniFile file(false, path.c_str());
    UndeliverableEMailSorter().ExchangeSettings(file);
    EXPECT_EQ(UndeliverableEMailSorter().GetKeywords(), kDefaultUndeliverableKeywords);
    EXPECT_EQ(UndeliverableEMailSorter().GetUsage(), 0);
}

} // namespace
