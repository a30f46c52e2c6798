#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AppFixture.h"
#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/NewMailIndicator.h"
#include "document/DocData.h"
#include "foundation/AppServices.h"
#include "foundation/FoundationHost.h"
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

class CRecordedSound : public INewMailSound
{
public:
    void PlayEMailSound(const std::string& sound) override { played.push_back(sound); }
    std::vector<std::string> played;
};

// The pictures the toolbar's buttons were given, in order.
class CRecordedToolbar : public IAppServicesHost
{
public:
    void SetToolbarButtonImage(std::uint32_t command, int image) override { images.emplace_back(command, image); }
    std::vector<std::pair<std::uint32_t, int>> images;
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
    CRecordedSound sound;
    CScopedHost<INewMailSound> soundScope{AppHost().newMailSound, &sound};
    CRecordedToolbar toolbar;
    CScopedHost<IAppServicesHost> toolbarScope{FoundationHost().appServices, &toolbar};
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
    // The Get Mail button shows the red envelope while the signs are on.
    EXPECT_EQ(toolbar.images, (std::vector<std::pair<std::uint32_t, int>>{{798u, 27}, {798u, 16}}));
}

TEST_F(NewMailIndicatorTest, TheSoundPlaysOncePerArrivalAlsoForMailFiledAsRead)
{
    theAppSettings.eMailSound = "/usr/share/sounds/mail.oga";
    Arrive(root);
    Arrive(root);
    indicator.CheckNewMailAlert();
    EXPECT_EQ(sound.played, std::vector<std::string>{"/usr/share/sounds/mail.oga"}) << "one sound for the receive";
    indicator.ShowNewMailIndicator(false);
    indicator.CheckNewMailAlert();
    EXPECT_EQ(sound.played.size(), 1u) << "nothing new arrived";

    // Mail filed as read shows no signs but is heard, once.
    Arrive(root, false);
    indicator.CheckNewMailAlert();
    EXPECT_FALSE(indicator.IsShown());
    EXPECT_EQ(sound.played.size(), 2u);
    indicator.CheckNewMailAlert();
    EXPECT_EQ(sound.played.size(), 2u);

    // Off, or no sound named, or the arrival deleted before the check: silence.
    struct Case
    {
        int play;
        const char* name;
        bool deleted;
    } cases[] = {{0, "MailBeep", false}, {1, "", false}, {1, "MailBeep", true}};
    for (const Case& c : cases) {
        indicator.RemoveNewMail(nullptr);
        theAppSettings.playEMailSound = c.play;
        theAppSettings.eMailSound = c.name;
        CElementData* mail = Arrive(root, false);
        if (c.deleted)
            root->RemoveChild(mail, true);
        indicator.CheckNewMailAlert();
        EXPECT_EQ(sound.played.size(), 2u) << c.play << " '" << c.name << "'";
    }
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
