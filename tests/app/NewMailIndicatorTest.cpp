#include <gtest/gtest.h>

#include <vector>

#include "AppFixture.h"
#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/NewMailIndicator.h"
#include "document/DocData.h"
#include "support/ScopedHost.h"
#include "topics/CollData.h"

namespace {

class CRecordedSigns : public INewMailSigns
{
public:
    void ShowNewMailSigns(bool on) override { shown.push_back(on); }
    void MakeCurrent(CElementData& item) override { current = &item; }
    std::vector<bool> shown;
    CElementData* current = nullptr;
};

class NewMailIndicatorTest : public AppTreeTest
{
protected:
    void SetUp() override
    {
        AppTreeTest::SetUp();
        theAppSettings.showNewMailIconForIncomingMail = 1;
    }
    void TearDown() override
    {
        theAppSettings = CAppSettings();
        AppTreeTest::TearDown();
    }
    // An arrived message in the delivery, unread unless told.
    CElementData* Arrive(CCollectionData* into, bool unread = true)
    {
        auto* mail = new CDocData;
        EXPECT_GE(into->AppendChild(mail), 0);
        mail->SetTodo(unread);
        indicator.AddNewMail(mail);
        return mail;
    }

    CRecordedSigns signs;
    CScopedHost<INewMailSigns> scope{AppHost().newMailSigns, &signs};
    CNewMailIndicator indicator;
};

TEST_F(NewMailIndicatorTest, TwoArrivalsShowTheSignsAndReadingEitherClearsThemForBoth)
{
    auto* delivery = new CCollectionData;
    ASSERT_GE(root->AppendChild(delivery), 0);
    CElementData* first = Arrive(delivery);
    CElementData* second = Arrive(delivery);
    indicator.AddNewMail(first); // listed once
    EXPECT_EQ(indicator.GetNewMessages().size(), 2u);
    indicator.CheckNewMailAlert();
    EXPECT_TRUE(indicator.IsShown());
    indicator.CheckNewMailAlert(); // already shown: nothing more
    EXPECT_EQ(signs.shown, std::vector<bool>{true});

    indicator.OpenNewMail();
    EXPECT_EQ(signs.current, second) << "the newest arrival";

    // Something else read changes nothing; the first message read clears everything.
    auto* other = new CDocData;
    ASSERT_GE(delivery->AppendChild(other), 0);
    indicator.MarkNewMailRead(other);
    EXPECT_TRUE(indicator.IsShown());
    indicator.MarkNewMailRead(first);
    EXPECT_FALSE(indicator.IsShown());
    EXPECT_EQ(signs.shown, (std::vector<bool>{true, false}));
    EXPECT_TRUE(indicator.GetNewMessages().empty()) << "the other is no longer counted";
    indicator.MarkNewMailRead(second);
    EXPECT_EQ(signs.shown.size(), 2u);
}

TEST_F(NewMailIndicatorTest, MailFiledAsReadOrWithTheSettingOffShowsNothing)
{
    Arrive(root, false);
    indicator.CheckNewMailAlert();
    EXPECT_FALSE(indicator.IsShown());
    theAppSettings.showNewMailIconForIncomingMail = 0;
    Arrive(root, true);
    indicator.CheckNewMailAlert();
    EXPECT_FALSE(indicator.IsShown());
    EXPECT_TRUE(signs.shown.empty());
    // A message deleted before the check brings no signs either.
    theAppSettings.showNewMailIconForIncomingMail = 1;
    indicator.RemoveNewMail(nullptr);
    CElementData* gone = Arrive(root, true);
    root->RemoveChild(gone, true);
    indicator.CheckNewMailAlert();
    EXPECT_FALSE(indicator.IsShown());
}

TEST_F(NewMailIndicatorTest, ReadingATopicReadsTheMessagesInsideIt)
{
    auto* filter = new CCollectionData;
    ASSERT_GE(root->AppendChild(filter), 0);
    auto* inner = new CCollectionData;
    ASSERT_GE(filter->AppendChild(inner), 0);
    Arrive(inner);
    indicator.CheckNewMailAlert();
    ASSERT_TRUE(indicator.IsShown());
    indicator.MarkNewMailRead(root);
    EXPECT_FALSE(indicator.IsShown());
}

} // namespace
